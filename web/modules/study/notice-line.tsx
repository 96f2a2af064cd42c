import { X } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';

/** One line of news or failure under a header, with a close button; nothing when empty. */
export function NoticeLine({ notice, onClose }: { notice: string; onClose?: () => void }) {
  const { tx } = useLocale();
  if (!notice) return null;
  return (
    <div role="status" className="flex items-start gap-2 rounded-lg border border-indigo-500/40 bg-indigo-500/10 px-3 py-2 text-sm text-indigo-100">
      <span className="min-w-0 flex-1 break-words">{notice}</span>
      {onClose && (
        <button type="button" aria-label={tx('关闭提示', 'Dismiss notice')} onClick={onClose} className="shrink-0 text-indigo-200 hover:text-white">
          <X size={14} aria-hidden="true" />
        </button>
      )}
    </div>
  );
}
