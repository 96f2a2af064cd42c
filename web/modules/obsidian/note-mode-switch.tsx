import { useLocale } from '../../core/locale/locale-context';
import type { NoteMode } from './notes-types';

interface Props {
  mode: NoteMode;
  onMode: (mode: NoteMode) => void;
  /** Narrow screens have no room for two columns: Split is not offered. */
  narrow: boolean;
}

/** Preview, Split and Source. */
export function NoteModeSwitch({ mode, onMode, narrow }: Props) {
  const { tx } = useLocale();
  const choices: { id: NoteMode; label: string }[] = [
    { id: 'preview', label: tx('预览', 'Preview') },
    ...(narrow ? [] : [{ id: 'split' as const, label: tx('分屏', 'Split') }]),
    { id: 'edit', label: tx('源码', 'Source') },
  ];
  return (
    <div role="group" aria-label={tx('显示方式', 'View mode')} className="flex shrink-0 rounded-lg border border-slate-700 p-0.5">
      {choices.map(({ id, label }) => (
        <button
          key={id}
          type="button"
          aria-pressed={mode === id}
          onClick={() => onMode(id)}
          className={`rounded-md px-2.5 py-1 text-xs ${mode === id ? 'bg-indigo-600 text-white' : 'text-slate-300 hover:bg-slate-800'}`}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
