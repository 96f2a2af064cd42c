import { Brain, ChevronDown } from 'lucide-react';
import { useState } from 'react';
import { useLocale } from '../../core/locale/locale-context';

/** A model's reasoning, folded away for stored replies and open while a reply streams. */
export function ReasoningPanel({ text, initiallyOpen }: { text: string; initiallyOpen: boolean }) {
  const { t } = useLocale();
  const [open, setOpen] = useState(initiallyOpen);
  return (
    <div className="mb-2 rounded-lg border border-slate-700/70 bg-slate-900/50 text-xs">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        className="flex w-full items-center gap-1.5 px-2.5 py-1.5 text-slate-400 hover:text-slate-200"
      >
        <Brain size={13} aria-hidden="true" />
        {t('chat.thinking')}
        <ChevronDown size={13} aria-hidden="true" className={`ml-auto transition-transform ${open ? 'rotate-180' : ''}`} />
      </button>
      {open && <p className="whitespace-pre-wrap break-words px-2.5 pb-2 text-slate-400">{text}</p>}
    </div>
  );
}
