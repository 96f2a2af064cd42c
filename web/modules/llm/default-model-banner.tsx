import { AlertTriangle, CheckCircle2, CircleDashed } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { formatCompactCount } from '../../core/usage/number-formats';
import type { ActiveDefault } from './llm-types';
import type { UsageSummary } from './usage-types';

interface Props {
  active: ActiveDefault;
  usage: UsageSummary;
  onOpenUsage: () => void;
}

/** Which model serves everything by default, and today's and this month's use at a glance. */
export function DefaultModelBanner({ active, usage, onOpenUsage }: Props) {
  const { tx } = useLocale();
  const tone = active.configured
    ? 'border-indigo-500/40 bg-indigo-500/10'
    : 'border-amber-500/40 bg-amber-500/10';
  return (
    <div className={`qv-surface-card flex flex-wrap items-center justify-between gap-3 rounded-xl border p-3 ${tone}`}>
      <div className="flex min-w-0 flex-1 basis-64 items-start gap-2">
        {active.configured ? (
          <CheckCircle2 size={18} aria-hidden="true" className="mt-0.5 shrink-0 text-indigo-300" />
        ) : (
          <CircleDashed size={18} aria-hidden="true" className="mt-0.5 shrink-0 text-amber-300" />
        )}
        <div className="min-w-0">
          <p className="text-sm font-semibold break-words text-slate-100">
            {active.configured
              ? fillPlaceholders(tx('当前全局默认模型：{provider_name} · {model}', 'Active Global Default: {provider_name} · {model}'), {
                  provider_name: active.provider_name ?? '',
                  model: active.model ?? '',
                })
              : tx('尚未设定全局默认大模型', 'No global default LLM configured yet')}
          </p>
          <p className="mt-0.5 text-xs text-slate-400">
            {active.configured
              ? tx(
                  '已自动赋能：AI 对话默认模型 · 全局收件箱分诊（含微信）· Obsidian 剪藏摘要 · 投研催化分析',
                  'Powering: AI Chat default · Inbox & WeChat triage · Obsidian Web Clipper · Investing catalysts',
                )
              : tx(
                  '在下方任意厂商中填入 API Key（或配置本地 Ollama）并设为默认即可全局激活',
                  'Add an API key below (or configure local Ollama) and set it as default to activate globally',
                )}
          </p>
        </div>
      </div>
      <UsageChip usage={usage} onClick={onOpenUsage} />
    </div>
  );
}

function UsageChip({ usage, onClick }: { usage: UsageSummary; onClick: () => void }) {
  const { tx } = useLocale();
  const alert = usage.quota_status?.alert_triggered === true;
  const pct = usage.quota_status?.token_used_pct;
  return (
    <button
      type="button"
      onClick={onClick}
      className={`inline-flex shrink-0 items-center gap-1.5 rounded-full border px-3 py-1 text-xs ${
        alert ? 'border-amber-500/60 bg-amber-500/15 text-amber-300' : 'border-slate-700 bg-slate-900 text-slate-300 hover:bg-slate-800'
      }`}
    >
      {alert && <AlertTriangle size={12} aria-hidden="true" />}
      {fillPlaceholders(tx('今日 {calls} 次 · 本月 {tokens} tok', 'Today {calls} · Month {tokens} tok'), {
        calls: usage.today?.calls ?? 0,
        tokens: formatCompactCount(usage.month?.total_tokens ?? 0),
      })}
      {typeof pct === 'number' && ' '}
      {typeof pct === 'number' && (
        <span className="rounded-full bg-slate-800 px-1.5 text-[10px]">{pct}%</span>
      )}
    </button>
  );
}
