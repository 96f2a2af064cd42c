import { useLocale } from '../../../core/locale/locale-context';
import { formatFixed, formatSignedPct, isUp } from '../format';
import { CELL, OutsideLink, SectionTitle, TableBox } from './profile-bits';
import type { BrokerForecast, ForecastSummary } from './profile-types';
import { hasFullRange, positionOn, targetScale } from './target-scale';

interface Props {
  summary: ForecastSummary | null | undefined;
  forecasts: BrokerForecast[];
  price: number | null;
}

/** Broker price targets on a scale with the current price, the rating counts and the reports. */
export function ForecastSection({ summary, forecasts, price }: Props) {
  const { tx } = useLocale();
  const orgCount = summary?.org_count ?? 0;
  if (!hasFullRange(summary) && orgCount <= 0 && forecasts.length === 0) return null;
  const ratings = [
    { label: tx('买入', 'Buy'), count: summary?.buy_count },
    { label: tx('增持', 'Add'), count: summary?.add_count },
    { label: tx('中性', 'Hold'), count: summary?.neutral_count },
    { label: tx('减持', 'Reduce'), count: summary?.reduce_count },
    { label: tx('卖出', 'Sell'), count: summary?.sell_count },
  ];
  return (
    <section aria-label={tx('机构预测股价区间与研报明细', 'Institutional Price Targets & Forecasts')} className="space-y-3">
      <SectionTitle>{tx('机构预测股价区间与研报明细', 'Institutional Price Targets & Forecasts')}</SectionTitle>
      {summary?.consensus_rating && (
        <p className="flex flex-wrap gap-x-2 text-sm text-slate-300">
          <span>{`${tx('综合评级', 'Consensus')}: ${summary.consensus_rating}`}</span>
          {summary.period_label && <span className="text-slate-400">{summary.period_label}</span>}
          <span className="text-slate-400">{`${orgCount} ${tx('家机构', 'brokers')}`}</span>
        </p>
      )}
      {summary && hasFullRange(summary) && <TargetRange summary={summary} price={price} />}
      {orgCount > 0 && (
        <div className="flex flex-wrap gap-1.5 text-xs">
          {ratings.map((rating) => (
            <span key={rating.label} className="rounded-full bg-slate-800 px-2 py-0.5 text-slate-300">
              {`${rating.label}: ${rating.count ?? 0}`}
            </span>
          ))}
        </div>
      )}
      {forecasts.length > 0 && <BrokerTable forecasts={forecasts} />}
    </section>
  );
}

function TargetRange({ summary, price }: { summary: ForecastSummary; price: number | null }) {
  const { tx } = useLocale();
  const [low, high, mean] = [summary.target_price_low!, summary.target_price_high!, summary.target_price_avg!];
  const scale = targetScale(summary, price);
  const lowAt = positionOn(scale, low);
  const upside = summary.upside_pct;
  const figures = [
    { label: tx('预测最低价', 'Target Low'), value: formatFixed(low), tone: 'text-emerald-400' },
    { label: tx('机构一致均价', 'Target Mean'), value: formatFixed(mean), tone: 'text-indigo-300' },
    { label: tx('预测最高价', 'Target High'), value: formatFixed(high), tone: 'text-rose-400' },
    { label: tx('较现价隐含空间', 'Implied Upside'), value: formatSignedPct(upside), tone: isUp(upside) ? 'text-rose-400' : 'text-emerald-400' },
  ];
  return (
    <div className="space-y-3">
      <dl className="grid grid-cols-2 gap-2 md:grid-cols-4">
        {figures.map((figure) => (
          <div key={figure.label} className="rounded-lg bg-slate-950/60 px-3 py-2">
            <dt className="text-xs text-slate-400">{figure.label}</dt>
            <dd className={`font-mono text-base font-semibold ${figure.tone}`}>{figure.value}</dd>
          </div>
        ))}
      </dl>
      <div role="img" aria-label={tx('机构预测区间', 'Target range')} className="relative h-3 rounded-full bg-slate-800">
        <div
          data-testid="target-band"
          className="absolute inset-y-0 rounded-full bg-gradient-to-r from-emerald-500/70 via-indigo-500/70 to-rose-500/70"
          style={{ left: `${lowAt}%`, width: `${Math.max(positionOn(scale, high) - lowAt, 4)}%` }}
        />
        <div
          data-testid="target-mean"
          title={`${tx('机构均价', 'Mean')}: ${formatFixed(mean)}`}
          className="absolute -inset-y-1 w-0.5 bg-indigo-200"
          style={{ left: `${positionOn(scale, mean)}%` }}
        />
        {price != null && (
          <div
            data-testid="target-current"
            title={`${tx('现价', 'Current')}: ${price}`}
            className="absolute -top-1 h-5 w-5 -translate-x-1/2 rounded-full border-2 border-slate-900 bg-amber-400"
            style={{ left: `${positionOn(scale, price)}%` }}
          />
        )}
      </div>
      <p className="flex flex-wrap justify-between gap-2 text-xs text-slate-400">
        <span>{`${tx('区间下沿', 'Low')}: ${formatFixed(low)}`}</span>
        {price != null && <span className="text-amber-300">{`● ${tx('现价', 'Now')}: ${price}`}</span>}
        <span>{`${tx('区间上沿', 'High')}: ${formatFixed(high)}`}</span>
      </p>
    </div>
  );
}

function BrokerTable({ forecasts }: { forecasts: BrokerForecast[] }) {
  const { tx } = useLocale();
  const target = (row: BrokerForecast) => {
    if (row.target_price_low != null && row.target_price != null) return `${formatFixed(row.target_price_low)}~${formatFixed(row.target_price)}`;
    return formatFixed(row.target_price);
  };
  return (
    <TableBox label={tx('研报明细', 'Broker reports')} headings={[tx('研究机构', 'Broker'), tx('评级', 'Rating'), tx('目标价', 'Target'), tx('预测今年EPS', 'EPS FY1'), tx('预测明年EPS', 'EPS FY2'), tx('日期', 'Date'), tx('研报标题', 'Report')]}>
        {forecasts.map((row, index) => (
          <tr key={index} className="border-t border-slate-800 text-slate-200">
            <td className={CELL}>{row.org_name ?? '—'}</td>
            <td className={CELL}>{row.rating || '—'}</td>
            <td className={`${CELL} font-mono`}>{target(row)}</td>
            <td className={`${CELL} font-mono`}>{formatFixed(row.eps_this_year)}</td>
            <td className={`${CELL} font-mono`}>{formatFixed(row.eps_next_year)}</td>
            <td className={CELL}>{row.publish_date || '—'}</td>
            <td className={CELL}>
              <OutsideLink url={row.url}>{row.title ?? '—'}</OutsideLink>
            </td>
          </tr>
        ))}
      </TableBox>
  );
}
