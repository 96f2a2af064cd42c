import { AlertTriangle, SlidersHorizontal } from 'lucide-react';
import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { DailyTrend } from './daily-trend';
import { FeatureBreakdown } from './feature-breakdown';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { MessageLine, RefreshButton } from './panel-controls';
import { ProviderModelUsage } from './provider-model-usage';
import { QuotaForm } from './quota-form';
import { INITIAL_QUOTA_FIELDS, quotaFields, quotaToSend } from './quota-values';
import { UsageCards } from './usage-cards';
import { useUsageSummary } from './use-usage-summary';

const PERIODS = [7, 30, 90] as const;

interface Props {
  refreshSignal: number;
  onJumpHistory: (feature: string) => void;
}

/** The "usage" tab: totals against the limits, breakdowns by feature, day, provider and model. */
export function UsagePanel({ refreshSignal, onJumpHistory }: Props) {
  const { tx } = useLocale();
  const [days, setDays] = useState<number>(30);
  const [message, setMessage] = useState('');
  const [fields, setFields] = useState(INITIAL_QUOTA_FIELDS);
  const [formOpen, setFormOpen] = useState(false);
  const [saving, setSaving] = useState(false);
  const { summary, loading, reload } = useUsageSummary(
    days,
    refreshSignal,
    (loaded) => setFields(quotaFields(loaded.quota)),
    setMessage,
  );

  const saveQuota = async () => {
    setSaving(true);
    setMessage('');
    try {
      await api.updateLlmQuota(quotaToSend(fields));
      setFormOpen(false);
      setMessage(tx('已更新大模型月度/每日使用额度配置', 'Saved LLM quota settings'));
      reload();
    } catch (error) {
      setMessage(errorText(error));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="@container space-y-4">
      <div className="flex flex-wrap items-center gap-2">
        <div role="group" aria-label={tx('统计周期', 'Period')} className="flex gap-1">
          {PERIODS.map((period) => (
            <button
              key={period}
              type="button"
              onClick={() => setDays(period)}
              aria-pressed={days === period}
              className={`rounded-lg px-3 py-1.5 text-xs ${
                days === period ? 'bg-indigo-600 font-medium text-white' : 'border border-slate-700 text-slate-300 hover:bg-slate-800'
              }`}
            >
              {fillPlaceholders(tx('近 {d} 天', 'Last {d}d'), { d: period })}
            </button>
          ))}
        </div>
        <div className="ml-auto flex gap-2">
          <button type="button" onClick={() => setFormOpen((open) => !open)} aria-expanded={formOpen} className={SECONDARY_BUTTON}>
            <SlidersHorizontal size={14} aria-hidden="true" />
            {tx('设置使用额度', 'Set Quota')}
          </button>
          <RefreshButton onClick={reload} spinning={loading} disabled={loading} />
        </div>
      </div>
      <MessageLine message={message} />
      {summary?.quota_status?.alert_triggered && (
        <div role="alert" className="flex items-start gap-2 rounded-lg border border-amber-500/50 bg-amber-500/10 px-3 py-2 text-sm text-amber-200">
          <AlertTriangle size={16} aria-hidden="true" className="mt-0.5 shrink-0" />
          {fillPlaceholders(
            tx(
              '额度预警：当前消耗已达到预设阈值（{alert_threshold_pct}%），请注意控制大模型调用频率或调整额度上限。',
              'Quota alert: usage reached {alert_threshold_pct}% of your configured limit.',
            ),
            { alert_threshold_pct: summary.quota.alert_threshold_pct },
          )}
        </div>
      )}
      {formOpen && (
        <QuotaForm
          fields={fields}
          saving={saving}
          onChange={setFields}
          onCancel={() => setFormOpen(false)}
          onSave={() => void saveQuota()}
        />
      )}
      {summary && (
        <>
          <UsageCards summary={summary} days={days} />
          <div className="grid grid-cols-1 gap-3 @3xl:grid-cols-12">
            <div className="min-w-0 @3xl:col-span-7">
              <FeatureBreakdown features={summary.by_feature ?? []} quota={summary.quota} onJumpHistory={onJumpHistory} />
            </div>
            <div className="min-w-0 @3xl:col-span-5">
              <DailyTrend days={summary.daily_trend ?? []} />
            </div>
          </div>
          {((summary.by_provider?.length ?? 0) > 0 || (summary.by_model?.length ?? 0) > 0) && (
            <ProviderModelUsage providers={summary.by_provider ?? []} models={summary.by_model ?? []} quota={summary.quota} />
          )}
        </>
      )}
    </div>
  );
}
