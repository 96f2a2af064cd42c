import { useState, type FormEvent } from 'react';
import { EditFormButtons } from '../../../core/components/edit-actions';
import { EDIT_FORM, INPUT } from '../../../core/components/field-styles';
import { useLocale } from '../../../core/locale/locale-context';
import { ChoiceSelect } from '../choice-select';
import type { TradePlan } from '../investing-types';
import { DIRECTIONS, PLAN_STATUSES } from '../markets';
import { PlanTextFields, textOrNull, type PlanLabels } from './plan-fields';

export interface PlanChanges {
  direction: string;
  entry_logic: string;
  catalyst: string | null;
  stop_loss_rule: string | null;
  target_rule: string | null;
  review_note: string | null;
  review_due_at: string | null;
  status: string;
}

const LABELS: PlanLabels = {
  entry_logic: { zh: '操作逻辑 *', en: 'Trade thesis *' },
  catalyst: { zh: '预期催化', en: 'Expected catalyst' },
  stop_loss_rule: { zh: '止损纪律', en: 'Stop-loss rule' },
  target_rule: { zh: '止盈目标', en: 'Target rule' },
};

interface Props {
  plan: TradePlan;
  onSave: (changes: PlanChanges) => void;
  onCancel: () => void;
}

/** A plan's editor, in place of its card; dates show as their first 10 characters. */
export function PlanEditor({ plan, onSave, onCancel }: Props) {
  const { tx } = useLocale();
  const [direction, setDirection] = useState(plan.direction);
  const [status, setStatus] = useState(plan.status);
  const [texts, setTexts] = useState({
    entry_logic: plan.entry_logic,
    catalyst: plan.catalyst ?? '',
    stop_loss_rule: plan.stop_loss_rule ?? '',
    target_rule: plan.target_rule ?? '',
    review_due_at: (plan.review_due_at ?? '').slice(0, 10),
  });
  const [reviewNote, setReviewNote] = useState(plan.review_note ?? '');

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!texts.entry_logic.trim()) return;
    onSave({
      direction,
      entry_logic: texts.entry_logic.trim(),
      catalyst: textOrNull(texts.catalyst),
      stop_loss_rule: textOrNull(texts.stop_loss_rule),
      target_rule: textOrNull(texts.target_rule),
      review_note: textOrNull(reviewNote),
      review_due_at: texts.review_due_at || null,
      status,
    });
  };

  const noteLabel = tx('复盘结论备注', 'Post-trade review notes');
  return (
    <form onSubmit={submit} aria-label={tx('编辑计划', 'Edit Plan')} className={EDIT_FORM}>
      <div className="grid grid-cols-1 gap-2 md:grid-cols-2">
        <ChoiceSelect label={tx('方向', 'Direction')} choices={DIRECTIONS} value={direction} onChange={setDirection} />
        <ChoiceSelect label={tx('状态', 'Status')} choices={PLAN_STATUSES} value={status} onChange={setStatus} />
      </div>
      <PlanTextFields texts={texts} labels={LABELS} onChange={setTexts} />
      <textarea rows={2} aria-label={noteLabel} placeholder={noteLabel} value={reviewNote} onChange={(event) => setReviewNote(event.target.value)} className={INPUT} />
      <div className="flex">
        <EditFormButtons canSave={Boolean(texts.entry_logic.trim())} onCancel={onCancel} saveLabel={tx('保存计划', 'Save Plan')} />
      </div>
    </form>
  );
}
