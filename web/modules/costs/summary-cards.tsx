import { CalendarClock } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { currencySymbol, displayMoney, type DisplayCurrency } from './cost-money';
import type { CostSummary } from './cost-types';

interface Props {
  summary: CostSummary | null;
  display: DisplayCurrency;
}

/** The five totals in the display currency, each a labelled figure. */
export function SummaryCards({ summary, display }: Props) {
  const { tx } = useLocale();
  const net = summary?.net_balance ?? 0;
  const cards = [
    { label: tx('月度固定软件订阅', 'Monthly Subscriptions'), value: summary?.monthly_recurring_software, tone: 'text-amber-300' },
    { label: tx('年度折算软件支出', 'Annualized Software'), value: summary?.annualized_software, tone: 'text-slate-100' },
    { label: tx('账本累计支出', 'Total Outflow'), value: summary?.total_out, tone: 'text-rose-300' },
    { label: tx('账本累计营收', 'Total Revenue'), value: summary?.total_in, tone: 'text-emerald-300' },
    { label: tx('净结余 (ROI)', 'Net Balance (ROI)'), value: net, tone: net < 0 ? 'text-rose-300' : 'text-emerald-300' },
  ];
  return (
    <dl className="grid grid-cols-2 gap-3 lg:grid-cols-5">
      {cards.map(({ label, value, tone }) => (
        <div key={label} className="qv-surface-card min-w-0 rounded-xl border border-slate-800 bg-slate-900 p-3">
          <dt className="text-xs text-slate-400">{label}</dt>
          <dd className={`mt-1 font-mono text-lg font-semibold break-all ${tone}`}>{displayMoney(value, display)}</dd>
        </div>
      ))}
    </dl>
  );
}

/** The subscriptions renewing within 30 days, when the summary lists any. */
export function RenewalsPanel({ summary }: { summary: CostSummary | null }) {
  const { tx } = useLocale();
  const renewals = summary?.upcoming_renewals ?? [];
  if (renewals.length === 0) return null;
  const heading = tx(`未来 30 天即将续费（${renewals.length} 项）`, `Renewing within 30 days (${renewals.length})`);
  return (
    <section aria-label={heading} className="rounded-xl border border-amber-500/40 bg-amber-500/10 p-3">
      <h2 className="flex items-center gap-2 text-sm font-semibold text-amber-200">
        <CalendarClock size={16} aria-hidden="true" />
        {heading}
      </h2>
      <ul className="mt-2 flex flex-wrap gap-2">
        {renewals.map((renewal) => (
          <li key={renewal.id} className="rounded-lg border border-slate-700 bg-slate-900 px-2 py-1 text-xs text-slate-200">
            {renewal.name} · {currencySymbol(renewal.price_currency)}
            {renewal.price_amount} {renewal.price_currency}{' '}
            <span className="text-amber-300">
              ({renewal.next_renewal_at.slice(0, 10)} · {tx(`剩 ${renewal.days_left} 天`, `${renewal.days_left}d left`)})
            </span>
          </li>
        ))}
      </ul>
    </section>
  );
}
