import { useLocale } from '../../core/locale/locale-context';

interface Props {
  systemPrompt: string;
  temperature: number;
  onSystemPromptChange: (text: string) => void;
  onSystemPromptLeave: () => void;
  onTemperatureChange: (value: number) => void;
  onTemperatureRelease: () => void;
}

/** The open conversation's system prompt and temperature. */
export function ParametersPanel(props: Props) {
  const { t, tx } = useLocale();
  return (
    <div className="grid gap-3 border-b border-slate-800 bg-slate-900/60 px-3 py-3 md:grid-cols-[1fr_16rem]">
      <label className="block text-xs text-slate-400">
        {t('chat.systemPrompt')}
        <textarea
          rows={3}
          value={props.systemPrompt}
          onChange={(event) => props.onSystemPromptChange(event.target.value)}
          onBlur={props.onSystemPromptLeave}
          placeholder={tx(
            '例如：你是一个精炼高效的个人策略与技术顾问，回答条理清晰、直击重点。',
            'e.g. You are a concise personal strategy and engineering advisor.',
          )}
          className="mt-1 block w-full resize-y rounded-lg border border-slate-700 bg-slate-950/60 px-2.5 py-1.5 text-sm text-slate-200 outline-none focus:border-indigo-500"
        />
      </label>
      <label className="block text-xs text-slate-400">
        <span className="flex justify-between">
          {t('chat.temperature')}
          <span className="font-mono text-slate-200">{props.temperature.toFixed(1)}</span>
        </span>
        <input
          type="range"
          min={0}
          max={1.5}
          step={0.1}
          value={props.temperature}
          onChange={(event) => props.onTemperatureChange(Number(event.target.value))}
          onPointerUp={props.onTemperatureRelease}
          onKeyUp={props.onTemperatureRelease}
          className="mt-2 block w-full accent-indigo-500"
        />
      </label>
    </div>
  );
}
