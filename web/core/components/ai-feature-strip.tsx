import { Cpu, Sparkles } from 'lucide-react';
import { useEffect, useState } from 'react';
import { api } from '../api/api';
import { useLocale } from '../locale/locale-context';
import { fillPlaceholders } from '../locale/translate';
import { STRIP_SCENES, type StripScene } from './ai-strip-scenes';
import { stripState, type DefaultModel, type StripRoute, type StripState } from './ai-strip-state';

interface Props {
  scene: StripScene;
  refreshSignal?: number;
  /** Opens the model settings; the button shows only when given. */
  onConfigure?: () => void;
}

/** Loads the default model and the scene's route; null until known, and null when the default fails. */
function useStripState(scene: StripScene, refreshSignal: number): StripState | null {
  const [state, setState] = useState<StripState | null>(null);
  useEffect(() => {
    let current = true;
    const feature = STRIP_SCENES[scene].feature;
    Promise.all([
      api.getActiveDefaultLlm<DefaultModel>(),
      api.getLlmFeatureRouting<StripRoute[]>().catch(() => []),
    ]).then(
      ([defaultModel, routes]) => {
        const route = Array.isArray(routes) ? routes.find((r) => r.feature === feature) : undefined;
        if (current) setState(stripState(defaultModel, route));
      },
      () => current && setState(null),
    );
    return () => {
      current = false;
    };
  }, [scene, refreshSignal]);
  return state;
}

/** One line telling whether a module's AI step runs on a model or on local rules. */
export function AiFeatureStrip({ scene, refreshSignal = 0, onConfigure }: Props) {
  const { tx } = useLocale();
  const state = useStripState(scene, refreshSignal);
  if (!state) return null;

  const active = state.mode === 'active';
  const description = STRIP_SCENES[scene].descriptions[state.mode];
  const names = { provider: state.providerName, model: state.model };
  const badge = {
    disabled: tx('AI 赋能已关闭 · 本地规则', 'AI Disabled · Local Rules'),
    active: fillPlaceholders(
      state.pinned
        ? tx('指定模型 · {provider} ({model})', 'Pinned Model · {provider} ({model})')
        : tx('AI 增强已开启 · {provider} ({model})', 'AI Active · {provider} ({model})'),
      names,
    ),
    fallback: tx('当前模式：本地规则引擎', 'Mode: Local Heuristic Rules'),
  }[state.mode];
  const action = {
    disabled: tx('去开启 / 选模型', 'Enable / Pick Model'),
    active: tx('调整模块模型', 'Configure Module'),
    fallback: tx('去配置大模型', 'Configure LLM'),
  }[state.mode];
  const Icon = active ? Sparkles : Cpu;

  return (
    <div
      role="note"
      aria-label={badge}
      className={`qv-surface-card flex flex-wrap items-center gap-x-3 gap-y-2 rounded-xl border px-3 py-2 text-xs ${
        active ? 'border-indigo-500/40 bg-indigo-500/10' : 'border-slate-700 bg-slate-900'
      }`}
    >
      <Icon size={16} aria-hidden="true" className={`shrink-0 ${active ? 'text-indigo-300' : 'text-slate-400'}`} />
      <span
        className={`max-w-full rounded-md px-2 py-0.5 font-semibold break-words ${
          active ? 'bg-indigo-500/20 text-indigo-200' : 'bg-slate-800 text-slate-300'
        }`}
      >
        {badge}
      </span>
      <span className="min-w-0 flex-1 basis-60 break-words text-slate-400">{tx(description.zh, description.en)}</span>
      {onConfigure && (
        <button
          type="button"
          onClick={onConfigure}
          className="shrink-0 rounded-lg border border-slate-700 px-2.5 py-1 text-slate-200 hover:bg-slate-800"
        >
          {action}
        </button>
      )}
    </div>
  );
}
