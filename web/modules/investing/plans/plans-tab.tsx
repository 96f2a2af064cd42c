import { useState } from 'react';
import { api } from '../../../core/api/api';
import { fillPlaceholders } from '../../../core/locale/translate';
import { useLocale } from '../../../core/locale/locale-context';
import type { InvestAsset, NoteAnswer, ShowMessage, TradePlan } from '../investing-types';
import { wentThrough, type Attempt } from '../use-message-line';
import { PlanCard } from './plan-card';
import { textOrNull } from './plan-fields';
import { PlanEditor, type PlanChanges } from './plan-editor';
import { PlanForm, type NewPlan } from './plan-form';

interface Props {
  assets: InvestAsset[];
  plans: TradePlan[];
  attempt: Attempt;
  show: ShowMessage;
  reload: () => Promise<void>;
}

/** Structured trade plans, their review dates and their archive in the vault. */
export function PlansTab({ assets, plans, attempt, show, reload }: Props) {
  const { tx } = useLocale();
  const [editingId, setEditingId] = useState<string | null>(null);

  const create = async ({ asset_id, direction, texts }: NewPlan) => {
    const optional = { catalyst: texts.catalyst, stop_loss_rule: texts.stop_loss_rule, target_rule: texts.target_rule };
    const given = Object.fromEntries(Object.entries(optional).flatMap(([name, text]) => (textOrNull(text) ? [[name, text.trim()]] : [])));
    const made = await attempt(() =>
      api.createInvestPlan({
        asset_id,
        direction,
        entry_logic: texts.entry_logic.trim(),
        ...given,
        review_due_at: texts.review_due_at || null,
      }),
    );
    if (!made) return false;
    show(texts.review_due_at ? tx('交易计划已创建，并已联动复盘提醒。', 'Trade plan created with review reminder.') : tx('交易计划已创建。', 'Trade plan created.'));
    await reload();
    return true;
  };
  const save = async (plan: TradePlan, changes: PlanChanges) => {
    if (!(await attempt(() => api.updateInvestPlan(plan.id, changes)))) return;
    setEditingId(null);
    show(tx('交易计划已更新。', 'Trade plan updated.'));
    await reload();
  };
  const archive = async (plan: TradePlan) => {
    const note = await attempt(() => api.archivePlanNote<NoteAnswer>(plan.id));
    if (!note) return;
    show(fillPlaceholders(tx('交易复盘已归档至 {rel_path}', 'Trade review archived to {rel_path}'), { rel_path: note.value.rel_path }));
    await reload();
  };
  const remove = async (plan: TradePlan) => {
    if (await wentThrough(() => api.deleteInvestPlan(plan.id))) await reload();
  };

  return (
    <div className="space-y-4">
      <PlanForm assets={assets} onCreate={create} />
      {plans.length === 0 ? (
        <p className="rounded-xl border border-dashed border-slate-700 p-8 text-center text-sm text-slate-500">
          {tx(
            '暂无交易计划，先在「自选与赛道池」添加标的后即可创建结构化交易计划',
            'No trade plans yet. Add assets in Watchlist first to create structured trade plans.',
          )}
        </p>
      ) : (
        <div className="space-y-3">
          {plans.map((plan) =>
            editingId === plan.id ? (
              <PlanEditor key={plan.id} plan={plan} onSave={(changes) => void save(plan, changes)} onCancel={() => setEditingId(null)} />
            ) : (
              <PlanCard
                key={plan.id}
                plan={plan}
                onArchive={() => void archive(plan)}
                onEdit={() => setEditingId(plan.id)}
                onDelete={() => void remove(plan)}
              />
            ),
          )}
        </div>
      )}
    </div>
  );
}
