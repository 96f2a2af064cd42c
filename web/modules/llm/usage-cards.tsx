import type { ReactNode } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { formatCompactCount, formatYuan } from '../../core/usage/number-formats';
import { CARD } from '../../core/components/field-styles';
import { UsageBar } from './usage-bar';
import { toYuan } from './usage-math';
import type { UsageSummary } from './usage-types';

/** Today, this month's tokens and cost, and the period's calls: four cards, two by two when narrow. */
export function UsageCards({ summary, days }: { summary: UsageSummary; days: number }) {
  const { tx } = useLocale();
  const { quota, quota_status: status, today, month, period } = summary;
  const threshold = quota.alert_threshold_pct;
  const yuan = (usd: number) => formatYuan(toYuan(usd, quota));
  return (
    <div className="grid grid-cols-2 gap-3 @3xl:grid-cols-4">
      <UsageCard title={tx('今日调用次数', 'Today Calls')}>
        <Figure>
          {today.calls}
          {quota.daily_call_limit > 0 && <Limit>/ {quota.daily_call_limit}</Limit>}
        </Figure>
        <Detail>
          {formatCompactCount(today.total_tokens)} tokens · ¥{yuan(today.estimated_cost_usd)}
        </Detail>
        <UsageBar pct={status.daily_calls_used_pct} threshold={threshold} />
      </UsageCard>
      <UsageCard title={tx('本月 Token 消耗', 'Month Tokens')}>
        <Figure>
          {formatCompactCount(month.total_tokens)}
          {quota.monthly_token_limit > 0 && <Limit>/ {formatCompactCount(quota.monthly_token_limit)}</Limit>}
        </Figure>
        <Detail>
          {fillPlaceholders(tx('输入 {prompt} · 输出 {completion}', 'In {prompt} · Out {completion}'), {
            prompt: formatCompactCount(month.prompt_tokens),
            completion: formatCompactCount(month.completion_tokens),
          })}
        </Detail>
        <UsageBar pct={status.token_used_pct} threshold={threshold} />
      </UsageCard>
      <UsageCard title={tx('本月预估费用', 'Month Est. Cost')}>
        <Figure>
          ¥{yuan(month.estimated_cost_usd)}
          <Limit>(${(Number(month.estimated_cost_usd) || 0).toFixed(4)})</Limit>
        </Figure>
        <Detail>
          {quota.monthly_budget_usd > 0
            ? fillPlaceholders(tx('月度预算 ${budget} (≈¥{yuan})', 'Budget ${budget}'), {
                budget: quota.monthly_budget_usd.toFixed(2),
                yuan: toYuan(quota.monthly_budget_usd, quota).toFixed(1),
              })
            : tx('未设预算上限（按参考单价估算）', 'No budget cap (estimated)')}
        </Detail>
        <UsageBar pct={status.budget_used_pct} threshold={threshold} />
      </UsageCard>
      <UsageCard title={fillPlaceholders(tx('近 {days} 天总调用', '{days}d Total Calls'), { days })}>
        <Figure>
          {period.calls}
          <span className="ml-2 text-xs font-normal text-emerald-400">
            {period.ok_calls} {tx('成功', 'ok')}
          </span>
          {period.error_calls > 0 && (
            <span className="ml-1.5 text-xs font-normal text-rose-400">
              {period.error_calls} {tx('失败', 'err')}
            </span>
          )}
        </Figure>
        <Detail>
          {formatCompactCount(period.total_tokens)} tokens · ¥{yuan(period.estimated_cost_usd)}
        </Detail>
      </UsageCard>
    </div>
  );
}

function UsageCard({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className={`${CARD} min-w-0 p-3`}>
      <h3 className="text-xs text-slate-400">{title}</h3>
      {children}
    </section>
  );
}

const Figure = ({ children }: { children: ReactNode }) => (
  <p className="mt-1 text-xl font-semibold break-words text-slate-100">{children}</p>
);

const Limit = ({ children }: { children: ReactNode }) => (
  <span className="ml-1 text-xs font-normal text-slate-400">{children}</span>
);

const Detail = ({ children }: { children: ReactNode }) => (
  <p className="mt-0.5 text-[11px] break-words text-slate-400">{children}</p>
);
