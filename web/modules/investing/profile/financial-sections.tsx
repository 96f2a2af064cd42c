import { useLocale } from '../../../core/locale/locale-context';
import { formatFixed, formatHolders, formatSignedPct, isUp } from '../format';
import { CELL, SectionTitle, TableBox, trendTone } from './profile-bits';
import type { AssetProfile, BusinessSegment, HolderCount, QuarterFinancials } from './profile-types';

/** The last four single quarters; year-on-year red when 0 or more, green below, grey when absent. */
export function QuarterlyTable({ quarters }: { quarters: QuarterFinancials[] }) {
  const { tx } = useLocale();
  if (quarters.length === 0) return null;
  const title = tx('近一年单季财务数据（按 Q）', 'Quarterly Financials (Last 4 Quarters)');
  const yoy = (value: number | null | undefined) => <td className={`${CELL} font-mono ${trendTone(value, isUp(value))}`}>{formatSignedPct(value)}</td>;
  return (
    <section aria-label={title}>
      <SectionTitle>{title}</SectionTitle>
      <TableBox label={title} headings={[tx('季度', 'Quarter'), tx('单季营收(亿)', 'Revenue (00M)'), tx('营收同比', 'Rev YoY'), tx('归母净利(亿)', 'Net Profit (00M)'), tx('净利同比', 'Profit YoY'), 'EPS', tx('毛利率', 'Gross %'), tx('净利率', 'Net %'), 'ROE']}>
          {quarters.map((row, index) => (
            <tr key={index} className="border-t border-slate-800 text-slate-200">
              <td className={CELL}>
                {row.quarter ?? '—'} <span className="text-slate-500">{row.report_date}</span>
              </td>
              <td className={`${CELL} font-mono`}>{formatFixed(row.revenue_yi)}</td>
              {yoy(row.revenue_yoy)}
              <td className={`${CELL} font-mono`}>{formatFixed(row.net_profit_yi)}</td>
              {yoy(row.net_profit_yoy)}
              <td className={`${CELL} font-mono`}>{formatFixed(row.eps)}</td>
              <td className={`${CELL} font-mono`}>{formatFixed(row.gross_margin, 2, '%')}</td>
              <td className={`${CELL} font-mono`}>{formatFixed(row.net_margin, 2, '%')}</td>
              <td className={`${CELL} font-mono`}>{formatFixed(row.roe, 2, '%')}</td>
            </tr>
          ))}
      </TableBox>
    </section>
  );
}

// Fewer holders means concentrating chips: a fall (or no change) is drawn red, a rise green.
const holderTone = (change: number | null | undefined) =>
  change == null ? 'text-slate-400' : isUp(-change) ? 'text-rose-400' : 'text-emerald-400';

/** The shareholder count's trend: the latest count, its change, the concentration, five rows. */
export function ShareholderTrend({ profile, history }: { profile: AssetProfile; history: HolderCount[] }) {
  const { tx, locale } = useLocale();
  if (history.length === 0) return null;
  const english = locale === 'en-US';
  const latest = profile.shareholders ?? history[0]!;
  const concentration = profile.shareholders?.concentration;
  const title = tx('股东人数变化', 'Shareholder Count Trend');
  return (
    <section aria-label={title} className="min-w-0">
      <SectionTitle>{title}</SectionTitle>
      <div className="mb-2 flex flex-wrap gap-x-4 gap-y-1 text-sm text-slate-300">
        <span>
          {`${tx('最新户数', 'Latest')} (${latest.end_date ?? '—'})`} <span className="font-mono">{formatHolders(latest.holder_count, english)}</span>
        </span>
        {latest.change_pct != null && (
          <span>
            {tx('较上期变动', 'Change')} <span className={`font-mono ${holderTone(latest.change_pct)}`}>{formatSignedPct(latest.change_pct)}</span>
          </span>
        )}
        {concentration && <span>{`${tx('筹码', 'Chips')}: ${concentration}`}</span>}
      </div>
      <TableBox label={title} headings={[tx('截止日期', 'Date'), tx('股东户数', 'Holders'), tx('较上期', 'Chg %'), tx('户均持股', 'Avg Shares')]}>
          {history.slice(0, 5).map((row, index) => (
            <tr key={index} className="border-t border-slate-800 text-slate-200">
              <td className={CELL}>{row.end_date ?? '—'}</td>
              <td className={`${CELL} font-mono`}>{formatHolders(row.holder_count, english)}</td>
              <td className={`${CELL} font-mono ${holderTone(row.change_pct)}`}>{formatSignedPct(row.change_pct)}</td>
              <td className={`${CELL} font-mono`}>{row.avg_shares == null ? '—' : Math.round(row.avg_shares).toLocaleString(locale)}</td>
            </tr>
          ))}
      </TableBox>
    </section>
  );
}

/** The revenue breakdown by segment, each with a bar as wide as its share (2 to 100 %). */
export function RevenueBreakdown({ segments }: { segments: BusinessSegment[] }) {
  const { tx } = useLocale();
  if (segments.length === 0) return null;
  const title = tx('主营业务构成', 'Revenue Breakdown');
  return (
    <section aria-label={title} className="min-w-0">
      <SectionTitle>{title}</SectionTitle>
      <ul className="space-y-2">
        {segments.map((segment, index) => (
          <li key={index} className="text-xs">
            <p className="flex flex-wrap gap-x-3 text-slate-300">
              <span className="font-medium text-slate-100">{segment.name}</span>
              {segment.revenue_yi != null && <span className="font-mono">{formatFixed(segment.revenue_yi, 2, tx('亿', '00M'))}</span>}
              <span className="font-mono">{formatFixed(segment.revenue_ratio, 1, '%')}</span>
              {segment.gross_margin != null && <span>{`${tx('毛利', 'GM')} ${formatFixed(segment.gross_margin, 1, '%')}`}</span>}
            </p>
            <div className="mt-1 h-1.5 rounded-full bg-slate-800">
              <div
                data-testid="segment-bar"
                className="h-full rounded-full bg-indigo-500"
                style={{ width: `${Math.min(100, Math.max(2, segment.revenue_ratio ?? 0))}%` }}
              />
            </div>
          </li>
        ))}
      </ul>
    </section>
  );
}
