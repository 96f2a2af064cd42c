import { Check, Copy } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';

interface Props {
  label: string;
  command: string;
  copied: boolean;
  onCopy: () => void;
}

/** A command to run by hand, in monospace, with a copy button that confirms for a moment. */
export function CommandTile({ label, command, copied, onCopy }: Props) {
  const { tx } = useLocale();
  const action = copied ? tx('已复制', 'Copied') : tx('复制', 'Copy');
  return (
    <div className="min-w-0 rounded-lg border border-slate-800 bg-slate-950 p-3">
      <div className="flex items-center justify-between gap-2">
        <span className="text-xs font-medium text-slate-300">{label}</span>
        <button
          type="button"
          onClick={onCopy}
          aria-label={`${action} ${label}`}
          className={`inline-flex shrink-0 items-center gap-1 rounded-md border px-2 py-0.5 text-[11px] ${
            copied
              ? 'border-emerald-500/50 text-emerald-300'
              : 'border-slate-700 text-slate-300 hover:bg-slate-800'
          }`}
        >
          {copied ? <Check size={12} aria-hidden="true" /> : <Copy size={12} aria-hidden="true" />}
          {action}
        </button>
      </div>
      <code className="mt-2 block overflow-x-auto font-mono text-xs whitespace-pre text-slate-200">{command}</code>
    </div>
  );
}
