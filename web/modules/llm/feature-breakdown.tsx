import { useLocale } from '../../core/locale/locale-context';
import { FeatureBadge } from '../../core/usage/feature-badge';
import { featureLabel } from '../../core/usage/feature-labels';
import { formatCompactCount } from '../../core/usage/number-formats';
import { BAR_CLASSES } from '../../core/usage/tints';
import { CARD } from '../../core/components/field-styles';
import { sharePercent, shareWidth, toYuan } from './usage-math';
import type { FeatureUsage, QuotaSettings } from './usage-types';

interface Props {
  features: FeatureUsage[];
  quota: QuotaSettings;
  onJumpHistory: (feature: string) => void;
}

/** Calls, tokens, latency and cost per AI feature; a row opens that feature's call log. */
export function FeatureBreakdown({ features, quota, onJumpHistory }: Props) {
  const { tx } = useLocale();
  const allTokens = features.reduce((sum, feature) => sum + (Number(feature.total_tokens) || 0), 0);
  const title = tx('AI 功能场景消耗明细（对话 vs 内部集成 AI）', 'Usage by Feature (AI Chat vs Internal AI)');
  return (
    <section aria-label={title} className={`${CARD} min-w-0`}>
      <h3 className="text-sm font-semibold text-slate-100">{title}</h3>
      <p className="mt-0.5 text-xs text-slate-400">{tx('点击任意场景查看调用明细', 'Click a feature to inspect logs')}</p>
      {features.length === 0 ? (
        <p className="mt-4 text-sm text-slate-500">
          {tx(
            '当前周期暂无大模型调用记录。发起 AI 对话或触发收件箱/剪藏/投研 AI 分析后将自动记录。',
            'No LLM usage recorded in this period yet.',
          )}
        </p>
      ) : (
        <ul className="mt-3 space-y-2">
          {features.map((feature) => {
            const share = sharePercent(feature.total_tokens, allTokens);
            return (
              <li key={feature.feature}>
                <button
                  type="button"
                  onClick={() => onJumpHistory(feature.feature)}
                  className="w-full rounded-lg border border-slate-800 p-2.5 text-left hover:border-slate-700 hover:bg-slate-800/40"
                >
                  <span className="flex flex-wrap items-center gap-x-2 gap-y-1 text-xs text-slate-300">
                    <FeatureBadge feature={feature.feature} />
                    <span>
                      {feature.calls} {tx('次调用', 'calls')}
                    </span>
                    {feature.error_calls > 0 && (
                      <span className="text-rose-400">
                        ({feature.error_calls} {tx('失败', 'err')})
                      </span>
                    )}
                    <span>{formatCompactCount(feature.total_tokens)} tok</span>
                    {typeof feature.avg_latency_ms === 'number' && <span>{Math.round(feature.avg_latency_ms)}ms</span>}
                    <span className="ml-auto font-medium text-slate-200">
                      ¥{toYuan(feature.estimated_cost_usd, quota).toFixed(3)}
                    </span>
                  </span>
                  <span className="mt-1.5 block h-1.5 overflow-hidden rounded-full bg-slate-800">
                    <span
                      data-testid={`share-${feature.feature}`}
                      className={`block h-full rounded-full ${BAR_CLASSES[featureLabel(feature.feature).tint]}`}
                      style={{ width: `${shareWidth(feature.total_tokens, allTokens)}%` }}
                    />
                  </span>
                  <span className="mt-1 flex justify-between gap-2 text-[11px] text-slate-500">
                    <span>
                      Prompt {formatCompactCount(feature.prompt_tokens)} · Completion{' '}
                      {formatCompactCount(feature.completion_tokens)}
                    </span>
                    <span>{share}%</span>
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
