import { Plus } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { CARD, FIELD, PRIMARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { currencySymbol, DISPLAY_CURRENCIES, type DisplayCurrency } from './cost-money';
import { COST_CATEGORIES } from './cost-types';

interface Props {
  currency: DisplayCurrency;
  onCurrency: (code: DisplayCurrency) => void;
  onRecord: (body: Record<string, unknown>) => Promise<boolean>;
}

/** The request body for a new entry, or null when the amount is not a number above 0. */
export function newEntryBody(form: { category: string; title: string; amount: string; note: string }, currency: string) {
  const amount = Number(form.amount);
  if (!form.title.trim() || !Number.isFinite(amount) || amount <= 0) return null;
  const note = form.note.trim();
  return {
    category: form.category,
    title: form.title.trim(),
    amount,
    direction: form.category === 'business_revenue' ? 'in' : 'out',
    currency,
    ...(note ? { note } : {}),
  };
}

/** One line that records an entry; category and currency stay for the next one. */
export function CostEntryForm({ currency, onCurrency, onRecord }: Props) {
  const { tx } = useLocale();
  const [form, setForm] = useState({ category: 'ai_api', title: '', amount: '', note: '' });
  const change = (changes: Partial<typeof form>) => setForm((current) => ({ ...current, ...changes }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const body = newEntryBody(form, currency);
    if (body && (await onRecord(body))) change({ title: '', amount: '', note: '' });
  };

  const titleText = tx('款项说明（如：OpenAI API 充值）*', 'Description (e.g. OpenAI API) *');
  const amountText = tx('金额 *', 'Amount *');
  const noteText = tx('备注（可选）', 'Note (optional)');
  return (
    <form aria-label={tx('记一笔', 'New entry')} onSubmit={(event) => void submit(event)} className={`${CARD} flex flex-col gap-2 lg:flex-row`}>
      <select aria-label={tx('类别', 'Category')} value={form.category} onChange={(event) => change({ category: event.target.value })} className={FIELD}>
        {COST_CATEGORIES.map(({ id, form: [zh, en] }) => (
          <option key={id} value={id}>
            {tx(zh, en)}
          </option>
        ))}
      </select>
      <input aria-label={titleText} placeholder={titleText} value={form.title} onChange={(event) => change({ title: event.target.value })} className={`${FIELD} lg:flex-1`} />
      <input
        aria-label={amountText}
        placeholder={amountText}
        type="number"
        step="0.01"
        value={form.amount}
        onChange={(event) => change({ amount: event.target.value })}
        className={`${FIELD} lg:w-28`}
      />
      <select aria-label={tx('币种', 'Currency')} value={currency} onChange={(event) => onCurrency(event.target.value as DisplayCurrency)} className={FIELD}>
        {DISPLAY_CURRENCIES.map((code) => (
          <option key={code} value={code}>
            {code} ({currencySymbol(code)})
          </option>
        ))}
      </select>
      <input aria-label={noteText} placeholder={noteText} value={form.note} onChange={(event) => change({ note: event.target.value })} className={`${FIELD} lg:flex-1`} />
      <button type="submit" disabled={!form.title || !form.amount} className={PRIMARY_BUTTON}>
        <Plus size={14} aria-hidden="true" />
        {tx('记账', 'Add')}
      </button>
    </form>
  );
}
