import { Pause, Play, RotateCcw } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { FOCUS_PRESETS, useFocusTimer } from './use-focus-timer';

const twoDigits = (value: number) => String(value).padStart(2, '0');

/** A focus countdown with presets, a progress bar and a chime at the end. */
export function FocusTimerWidget({ compact }: { compact: boolean }) {
  const { tx } = useLocale();
  const timer = useFocusTimer();
  const clock = `${twoDigits(Math.floor(timer.remaining / 60))}:${twoDigits(timer.remaining % 60)}`;
  return (
    <div className="space-y-2 text-xs">
      <div className="flex flex-wrap gap-1">
        {FOCUS_PRESETS.map((minutes) => (
          <button
            key={minutes}
            type="button"
            aria-pressed={timer.preset === minutes}
            onClick={() => timer.reset(minutes)}
            className={`rounded-md px-2 py-1 ${timer.preset === minutes ? 'bg-rose-500/20 text-rose-200' : 'bg-slate-800 text-slate-300 hover:bg-slate-700'}`}
          >
            {minutes}m
          </button>
        ))}
      </div>
      <p role="timer" aria-label={tx('剩余时间', 'Time left')} className={`text-center font-mono font-semibold ${compact ? 'text-2xl' : 'text-4xl'} ${timer.finished ? 'text-emerald-400' : 'text-slate-100'}`}>
        {clock}
      </p>
      <div role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(timer.elapsedShare)} className="h-1.5 overflow-hidden rounded-full bg-slate-800">
        <div className="h-full bg-rose-500" style={{ width: `${timer.elapsedShare}%` }} />
      </div>
      {timer.finished && <p className="text-center text-emerald-300">{tx('专注计时完成，休息一下吧！', 'Focus session complete!')}</p>}
      <div className="flex justify-center gap-2">
        <button type="button" onClick={timer.startOrPause} className="inline-flex items-center gap-1 rounded-lg bg-rose-600 px-3 py-1.5 text-white hover:bg-rose-500">
          {timer.running ? <Pause size={13} aria-hidden="true" /> : <Play size={13} aria-hidden="true" />}
          {timer.running ? tx('暂停', 'Pause') : tx('开始专注', 'Start')}
        </button>
        <button type="button" onClick={() => timer.reset()} title={tx('重置', 'Reset')} aria-label={tx('重置', 'Reset')} className="rounded-lg border border-slate-700 px-2 text-slate-300 hover:bg-slate-800">
          <RotateCcw size={13} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}
