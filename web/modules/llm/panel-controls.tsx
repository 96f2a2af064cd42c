import { RefreshCw } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';

/** "Refresh", its icon spinning while `spinning`. */
export function RefreshButton({ onClick, spinning, disabled = false }: { onClick: () => void; spinning: boolean; disabled?: boolean }) {
  const { tx } = useLocale();
  return (
    <button type="button" onClick={onClick} disabled={disabled} className={SECONDARY_BUTTON}>
      <RefreshCw size={14} aria-hidden="true" className={spinning ? 'animate-spin' : ''} />
      {tx('刷新', 'Refresh')}
    </button>
  );
}

/** A tab's message line: what the last action did or why it failed. */
export function MessageLine({ message }: { message: string }) {
  if (!message) return null;
  return (
    <p role="status" className="text-sm break-words text-indigo-300">
      {message}
    </p>
  );
}
