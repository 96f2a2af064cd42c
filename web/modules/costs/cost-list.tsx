import { Trash2 } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { centsText, convertCents, currencySymbol, entryCurrency, type DisplayCurrency } from './cost-money';
import { COST_CATEGORIES, type CostEntry } from './cost-types';

interface Props {
  entries: CostEntry[];
  loaded: boolean;
  display: DisplayCurrency;
  onDelete: (id: string) => void;
}

/** The entries in the engine's order; the empty box only once a load has answered. */
export function CostList({ entries, loaded, display, onDelete }: Props) {
  const { tx } = useLocale();
  if (entries.length === 0) {
    if (!loaded) return null;
    return <p className="rounded-xl border border-dashed border-slate-700 p-6 text-center text-sm text-slate-500">{tx('暂无收支流水', 'No ledger entries yet')}</p>;
  }
  return (
    <ul aria-label={tx('收支流水', 'Ledger entries')} className="space-y-2">
      {entries.map((entry) => (
        <li key={entry.id}>
          <CostRow entry={entry} display={display} onDelete={() => onDelete(entry.id)} />
        </li>
      ))}
    </ul>
  );
}

function CostRow({ entry, display, onDelete }: { entry: CostEntry; display: DisplayCurrency; onDelete: () => void }) {
  const { tx } = useLocale();
  const category = COST_CATEGORIES.find(({ id }) => id === entry.category);
  const code = entryCurrency(entry.currency);
  const incoming = entry.direction === 'in';
  return (
    <div className="qv-surface-card flex flex-wrap items-center gap-2 rounded-xl border border-slate-800 bg-slate-900 px-3 py-2 text-sm">
      <span className="rounded-md bg-slate-800 px-1.5 py-0.5 text-[11px] text-slate-300">{category ? tx(category.list[0], category.list[1]) : entry.category}</span>
      <span className="min-w-0 flex-1 break-words text-slate-100">
        {entry.title}
        {entry.note && <span className="text-slate-500"> · {entry.note}</span>}
      </span>
      <span className="text-xs text-slate-500">{entry.occurred_at.slice(0, 10)}</span>
      <span className={`font-mono ${incoming ? 'text-emerald-300' : 'text-rose-300'}`}>
        {incoming ? '+' : '-'}
        {currencySymbol(code)}
        {centsText(Math.round(entry.amount * 100))} {code}
      </span>
      {code !== display && (
        <span className="font-mono text-xs text-slate-500">
          (≈ {currencySymbol(display)}
          {centsText(convertCents(entry.amount, code, display))})
        </span>
      )}
      <button
        type="button"
        onClick={onDelete}
        title={tx('删除记录', 'Delete entry')}
        aria-label={tx('删除记录', 'Delete entry')}
        className="rounded-md p-1.5 text-slate-400 hover:bg-slate-800 hover:text-rose-400"
      >
        <Trash2 size={14} aria-hidden="true" />
      </button>
    </div>
  );
}
