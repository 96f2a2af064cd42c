import type { FormEvent } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { CARD, INPUT, LABEL, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import type { QuotaFields } from './quota-values';

interface Props {
  fields: QuotaFields;
  saving: boolean;
  onChange: (fields: QuotaFields) => void;
  onCancel: () => void;
  onSave: () => void;
}

const FIELDS: readonly { name: keyof QuotaFields; zh: string; en: string; step: number; min?: number; max?: number }[] = [
  { name: 'monthly_token_limit', zh: '月度 Token 上限', en: 'Monthly Token Limit', step: 50000, min: 0 },
  { name: 'monthly_budget_usd', zh: '月度预算上限 (USD)', en: 'Monthly Budget (USD)', step: 1, min: 0 },
  { name: 'daily_call_limit', zh: '每日调用次数上限', en: 'Daily Call Limit', step: 10, min: 0 },
  { name: 'alert_threshold_pct', zh: '预警阈值 (%)', en: 'Alert Threshold (%)', step: 1, min: 10, max: 100 },
  { name: 'usd_to_cny_rate', zh: 'USD → CNY 汇率', en: 'USD to CNY Rate', step: 0.05, min: 0.1 },
];

/** The global limits; 0 means no limit. */
export function QuotaForm({ fields, saving, onChange, onCancel, onSave }: Props) {
  const { tx } = useLocale();
  const title = tx('全局大模型使用额度与预算设置（0 表示不限制）', 'Global LLM Quota & Budget (0 = unlimited)');
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSave();
  };
  return (
    <form onSubmit={submit} noValidate aria-label={title} className={`${CARD} @container space-y-3`}>
      <h3 className="text-sm font-semibold text-slate-100">{title}</h3>
      <div className="grid grid-cols-1 gap-3 @md:grid-cols-2 @3xl:grid-cols-5">
        {FIELDS.map((field) => (
          <label key={field.name} className="space-y-1">
            <span className={LABEL}>{tx(field.zh, field.en)}</span>
            <input
              type="number"
              step={field.step}
              min={field.min}
              max={field.max}
              value={fields[field.name]}
              onChange={(event) => onChange({ ...fields, [field.name]: event.target.value })}
              className={INPUT}
            />
          </label>
        ))}
      </div>
      <div className="flex justify-end gap-2">
        <button type="button" onClick={onCancel} className={SECONDARY_BUTTON}>
          {tx('取消', 'Cancel')}
        </button>
        <button type="submit" disabled={saving} className={PRIMARY_BUTTON}>
          {tx('保存额度', 'Save Quota')}
        </button>
      </div>
    </form>
  );
}
