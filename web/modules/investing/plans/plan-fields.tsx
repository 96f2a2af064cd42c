import { INPUT } from '../../../core/components/field-styles';
import { useLocale } from '../../../core/locale/locale-context';
import type { Label } from '../markets';

/** The texts a plan form and a plan editor both edit. */
export interface PlanTexts {
  entry_logic: string;
  catalyst: string;
  stop_loss_rule: string;
  target_rule: string;
  review_due_at: string;
}

export const EMPTY_PLAN_TEXTS: PlanTexts = { entry_logic: '', catalyst: '', stop_loss_rule: '', target_rule: '', review_due_at: '' };

/** The field labels, which the form and the editor word differently. */
export type PlanLabels = Record<Exclude<keyof PlanTexts, 'review_due_at'>, Label>;

interface Props {
  texts: PlanTexts;
  labels: PlanLabels;
  onChange: (texts: PlanTexts) => void;
}

/** The logic, catalyst, stop, target and review-date fields of a plan. */
export function PlanTextFields({ texts, labels, onChange }: Props) {
  const { tx } = useLocale();
  const field = (name: keyof PlanLabels) => {
    const label = tx(labels[name].zh, labels[name].en);
    return (
      <input
        key={name}
        aria-label={label}
        placeholder={label}
        value={texts[name]}
        onChange={(event) => onChange({ ...texts, [name]: event.target.value })}
        className={INPUT}
      />
    );
  };
  const dateLabel = tx('复盘验证日期（自动联动提醒）', 'Review date (auto-schedules reminder)');
  return (
    <>
      {field('entry_logic')}
      <div className="grid grid-cols-1 gap-2 md:grid-cols-4">
        {field('catalyst')}
        {field('stop_loss_rule')}
        {field('target_rule')}
        <input
          type="date"
          aria-label={dateLabel}
          title={dateLabel}
          value={texts.review_due_at}
          onChange={(event) => onChange({ ...texts, review_due_at: event.target.value })}
          className={INPUT}
        />
      </div>
    </>
  );
}

/** A typed text trimmed, or null when nothing is left. */
export const textOrNull = (text: string) => text.trim() || null;
