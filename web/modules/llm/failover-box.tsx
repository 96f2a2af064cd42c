import { RotateCcw, Save, Timer } from 'lucide-react';
import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { clampAttemptTimeout, clampCooldown } from './failover-policy';
import { CARD, INPUT, LABEL, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import type { FailoverCandidate, FailoverPolicy, FailoverState } from './llm-types';
import type { ProviderPanelState } from './use-provider-panel';

interface Props {
  panel: ProviderPanelState;
  onChanged: () => void;
}

/**
 * The failover policy: the two switches save at once; the two numbers are clamped as they are
 * typed and sent only by "Save Policy".
 */
export function FailoverBox({ panel, onChanged }: Props) {
  const { tx } = useLocale();
  const [saving, setSaving] = useState(false);
  const { policy, setPolicy, failover } = panel;
  const candidates = failover?.candidates ?? [];

  const save = async (next: FailoverPolicy) => {
    setSaving(true);
    try {
      panel.keepFailover(await api.updateLlmFailover<FailoverState>(next));
      panel.setBanner(tx('已更新自动故障切换与超时策略', 'Updated auto-failover & timeout settings'));
      onChanged();
    } catch (error) {
      panel.setBanner(errorText(error));
    } finally {
      setSaving(false);
    }
  };
  const toggle = (name: 'auto_failover' | 'failover_in_chat') => {
    const next = { ...policy, [name]: !policy[name] };
    setPolicy(next);
    void save(next);
  };
  const resetCooldown = async () => {
    try {
      panel.setFailover(await api.resetLlmFailoverCooldown<FailoverState>());
      panel.setBanner(tx('已重置所有模型的失败冷却状态', 'Reset all model cooldown timers'));
    } catch (error) {
      panel.setBanner(errorText(error));
    }
  };

  const title = tx('超时自动切换（Auto-Failover）', 'Auto-Failover on Timeout / Error');
  return (
    <section aria-label={title} className={CARD}>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="flex items-center gap-2 text-sm font-semibold text-slate-100">
          <Timer size={16} aria-hidden="true" className="text-indigo-400" />
          {title}
          <span
            className={`rounded-full px-2 py-0.5 text-[11px] font-medium ${
              policy.auto_failover ? 'bg-emerald-500/15 text-emerald-300' : 'bg-slate-700/60 text-slate-400'
            }`}
          >
            {policy.auto_failover ? tx('已开启', 'Enabled') : tx('已关闭', 'Disabled')}
          </span>
        </h3>
        <div className="flex gap-2">
          {candidates.some((candidate) => candidate.cooled_down) && (
            <button type="button" onClick={() => void resetCooldown()} className={SECONDARY_BUTTON}>
              <RotateCcw size={14} aria-hidden="true" />
              {tx('重置冷却', 'Reset Cooldown')}
            </button>
          )}
          <button type="button" onClick={() => void save(policy)} disabled={saving} className={PRIMARY_BUTTON}>
            <Save size={14} aria-hidden="true" />
            {saving ? tx('保存中...', 'Saving...') : tx('保存策略', 'Save Policy')}
          </button>
        </div>
      </div>
      <div className="mt-3 grid grid-cols-1 gap-3 @lg:grid-cols-2 @4xl:grid-cols-4">
        <label className="flex items-center gap-2 text-sm text-slate-200">
          <input type="checkbox" checked={policy.auto_failover} onChange={() => toggle('auto_failover')} />
          {tx('内置 AI 场景自动切备用模型', 'Failover in built-in AI tasks')}
        </label>
        <label className="flex items-center gap-2 text-sm text-slate-200">
          <input type="checkbox" checked={policy.failover_in_chat} onChange={() => toggle('failover_in_chat')} />
          {tx('AI 对话首字超时自动切换', 'Pre-stream failover in AI Chat')}
        </label>
        <ClampedNumberField
          label={tx('单次超时(秒)', 'Attempt timeout(s)')}
          min={10}
          max={120}
          value={policy.attempt_timeout_sec}
          clamp={clampAttemptTimeout}
          onChange={(attempt_timeout_sec) => setPolicy({ ...policy, attempt_timeout_sec })}
        />
        <ClampedNumberField
          label={tx('失败冷却(秒)', 'Cooldown(s)')}
          min={30}
          max={900}
          value={policy.cooldown_sec}
          clamp={clampCooldown}
          onChange={(cooldown_sec) => setPolicy({ ...policy, cooldown_sec })}
        />
      </div>
      {candidates.length > 0 && <CandidateOrder candidates={candidates} />}
    </section>
  );
}

function CandidateOrder({ candidates }: { candidates: FailoverCandidate[] }) {
  const { tx } = useLocale();
  const label = tx('当前候选切换顺序：', 'Failover order:');
  return (
    <div className="mt-3 flex flex-wrap items-center gap-1.5 text-xs">
      <span className="text-slate-400">{label}</span>
      <ol aria-label={label} className="flex flex-wrap gap-1.5">
        {candidates.map((candidate, index) => {
          const tone = candidate.cooled_down
            ? 'border-amber-500/50 bg-amber-500/15 text-amber-300'
            : index === 0
              ? 'border-indigo-500/50 bg-indigo-500/15 text-indigo-200'
              : 'border-slate-700 bg-slate-800/60 text-slate-300';
          return (
            <li
              key={`${candidate.provider_id}::${candidate.model}::${index}`}
              className={`max-w-full rounded-md border px-2 py-0.5 break-all ${tone}`}
            >
              #{index + 1} {candidate.provider_name} / {candidate.model}
              {candidate.is_alternate_model && (
                <span className="ml-1 rounded bg-slate-700/60 px-1 text-[10px] text-slate-300">{tx('同源备用', 'alt')}</span>
              )}
              {candidate.cooled_down && ` (${tx('冷却中', 'cool')} ${candidate.cooldown_remaining_sec}s)`}
            </li>
          );
        })}
      </ol>
    </div>
  );
}

interface NumberFieldProps {
  label: string;
  min: number;
  max: number;
  value: number;
  clamp: (text: string) => number;
  onChange: (value: number) => void;
}

/**
 * A number whose clamped value is kept on every keystroke, while the field shows what is being
 * typed until it loses focus: clamping the text itself would turn the "6" of "60" into the minimum.
 */
function ClampedNumberField({ label, min, max, value, clamp, onChange }: NumberFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <label className="space-y-1">
      <span className={LABEL}>{label}</span>
      <input
        type="number"
        min={min}
        max={max}
        value={draft ?? String(value)}
        onChange={(event) => {
          setDraft(event.target.value);
          onChange(clamp(event.target.value));
        }}
        onBlur={() => setDraft(null)}
        className={INPUT}
      />
    </label>
  );
}
