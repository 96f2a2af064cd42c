import { useLocale } from '../../core/locale/locale-context';
import { formatCompactCount } from '../../core/usage/number-formats';
import { CARD } from '../../core/components/field-styles';
import { UsageBar } from './usage-bar';
import { toYuan, usedPercent } from './usage-math';
import type { ModelUsage, ProviderUsage, QuotaSettings } from './usage-types';

interface Props {
  providers: ProviderUsage[];
  models: ModelUsage[];
  quota: QuotaSettings;
}

/** Usage per provider with its own monthly limits, and the busiest models. */
export function ProviderModelUsage({ providers, models, quota }: Props) {
  const { tx } = useLocale();
  const threshold = quota.alert_threshold_pct;
  const times = tx('次', 'calls');
  const providerTitle = tx('各厂商用量与单厂商月度额度', 'Usage & Monthly Quota by Provider');
  const modelTitle = tx('各模型消耗明细 Top 20', 'Top Models Breakdown');
  return (
    <div className="grid grid-cols-1 gap-3 @3xl:grid-cols-2">
      <section aria-label={providerTitle} className={`${CARD} min-w-0`}>
        <h3 className="text-sm font-semibold text-slate-100">{providerTitle}</h3>
        <ul className="mt-3 space-y-3">
          {providers.map((provider) => {
            const tokenPct = provider.quota_monthly_tokens > 0 ? usedPercent(provider.month_tokens, provider.quota_monthly_tokens) : null;
            const usdPct = provider.quota_monthly_usd > 0 ? usedPercent(provider.month_cost_usd, provider.quota_monthly_usd) : null;
            return (
              <li key={provider.provider_id || provider.provider_name} aria-label={provider.provider_name} className="text-xs">
                <p className="flex flex-wrap justify-between gap-2">
                  <span className="font-medium break-all text-slate-200">{provider.provider_name}</span>
                  <span className="text-slate-400">
                    {provider.calls} {times} · {formatCompactCount(provider.total_tokens)} tok · ¥
                    {toYuan(provider.estimated_cost_usd, quota).toFixed(3)}
                  </span>
                </p>
                {tokenPct !== null && (
                  <div className="mt-1.5">
                    <p className="text-slate-400">
                      {tx('本月 Token 额度', 'Month Token Quota')}: {formatCompactCount(provider.month_tokens)} /{' '}
                      {formatCompactCount(provider.quota_monthly_tokens)} ({tokenPct}%)
                    </p>
                    <UsageBar pct={tokenPct} threshold={threshold} />
                  </div>
                )}
                {usdPct !== null && (
                  <div className="mt-1.5">
                    <p className="text-slate-400">
                      {tx('本月预算额度', 'Month Budget')}: ${(Number(provider.month_cost_usd) || 0).toFixed(4)} / $
                      {provider.quota_monthly_usd.toFixed(2)} ({usdPct}%)
                    </p>
                    <UsageBar pct={usdPct} threshold={threshold} />
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      </section>
      <section aria-label={modelTitle} className={`${CARD} min-w-0`}>
        <h3 className="text-sm font-semibold text-slate-100">{modelTitle}</h3>
        <ul className="mt-3 space-y-2">
          {models.map((model) => (
            <li key={`${model.provider_name}::${model.model}`} className="flex items-start justify-between gap-2 text-xs">
              <span className="min-w-0">
                <span className="block font-mono break-all text-slate-200">{model.model}</span>
                <span className="text-slate-500">{model.provider_name}</span>
              </span>
              <span className="shrink-0 text-right text-slate-400">
                <span className="block">
                  {model.calls} {times} · {formatCompactCount(model.total_tokens)} tok
                </span>
                <span className="text-slate-200">¥{toYuan(model.estimated_cost_usd, quota).toFixed(3)}</span>
              </span>
            </li>
          ))}
        </ul>
      </section>
    </div>
  );
}
