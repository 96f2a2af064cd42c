import { Archive } from 'lucide-react';
import { RowActions } from '../../../core/components/edit-actions';
import { SECONDARY_BUTTON } from '../../../core/components/field-styles';
import { useLocale } from '../../../core/locale/locale-context';
import type { TradePlan } from '../investing-types';
import { DIRECTIONS, PLAN_STATUSES, labelIn } from '../markets';

interface Props {
  plan: TradePlan;
  onArchive: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

/** One trade plan: its direction, asset, status, logic and rules. */
export function PlanCard({ plan, onArchive, onEdit, onDelete }: Props) {
  const { tx } = useLocale();
  const direction = labelIn(DIRECTIONS, plan.direction);
  const status = labelIn(PLAN_STATUSES, plan.status);
  const title = `${plan.asset_name || plan.asset_id} (${plan.asset_symbol ?? ''})`;
  const rules = [
    { text: plan.catalyst, label: tx('催化：', 'Catalyst: '), tone: 'text-slate-300' },
    { text: plan.stop_loss_rule, label: tx('止损：', 'Stop: '), tone: 'text-emerald-400' },
    { text: plan.target_rule, label: tx('目标：', 'Target: '), tone: 'text-rose-400' },
    { text: plan.review_due_at?.slice(0, 10), label: tx('复盘验证日：', 'Review Due: '), tone: 'text-amber-400' },
  ].filter((rule) => rule.text);
  return (
    <article aria-label={title} className="qv-surface-card min-w-0 rounded-xl border border-slate-800 bg-slate-900 p-4">
      <div className="flex flex-wrap items-center gap-2">
        <span className="rounded bg-indigo-500/15 px-1.5 py-0.5 text-xs font-semibold text-indigo-300">
          {(direction ? tx(direction.zh, direction.en) : plan.direction).toUpperCase()}
        </span>
        <h4 className="font-semibold break-words text-slate-100">{title}</h4>
        <span className="rounded bg-slate-800 px-1.5 py-0.5 text-xs text-slate-300">{status ? tx(status.zh, status.en) : plan.status}</span>
        <span className="ml-auto flex items-center gap-1">
          <button type="button" onClick={onArchive} className={SECONDARY_BUTTON}>
            <Archive size={14} aria-hidden="true" /> {tx('归档 Obsidian', 'Archive to Obsidian')}
          </button>
          <RowActions editLabel={tx('编辑计划', 'Edit Plan')} deleteLabel={tx('删除计划', 'Delete Plan')} onEdit={onEdit} onDelete={onDelete} />
        </span>
      </div>
      <p className="mt-2 text-sm break-words text-slate-300">
        <span className="text-slate-500">{tx('逻辑：', 'Thesis: ')}</span>
        {plan.entry_logic}
      </p>
      {plan.review_note && (
        <p className="mt-1 text-sm break-words text-slate-300">
          <span className="text-slate-500">{tx('复盘结论：', 'Review: ')}</span>
          {plan.review_note}
        </p>
      )}
      {rules.length > 0 && (
        <p className="mt-2 flex flex-wrap gap-x-4 gap-y-1 text-xs">
          {rules.map((rule) => (
            <span key={rule.label} className={`break-words ${rule.tone}`}>
              {rule.label}
              {rule.text}
            </span>
          ))}
        </p>
      )}
    </article>
  );
}
