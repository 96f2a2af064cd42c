import { useEffect, useRef, type ReactNode } from 'react';
import { useEscapeKey } from '../../core/components/use-escape-key';

interface Props {
  /** The dialog's accessible name. */
  label: string;
  onClose: () => void;
  /** Width class of the dialog on wide screens. */
  width?: string;
  children: ReactNode;
}

const FOCUSABLE = 'button, [href], input, select, textarea, iframe, [tabindex]:not([tabindex="-1"])';

/** Keeps Tab inside the dialog: from the last focusable to the first and back. */
function trapTab(event: React.KeyboardEvent<HTMLDivElement>) {
  if (event.key !== 'Tab') return;
  const items = [...event.currentTarget.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((el) => !el.hasAttribute('disabled'));
  const first = items[0];
  const last = items[items.length - 1];
  if (!first || !last) return;
  if (event.shiftKey && document.activeElement === first) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && document.activeElement === last) {
    event.preventDefault();
    first.focus();
  }
}

/**
 * A modal over a dimmed backdrop: Escape or a click on the backdrop closes it, focus moves into
 * it and stays there, and returns to where it was when the modal goes. Full screen on phones.
 */
export function StudyModal({ label, onClose, width = 'md:max-w-4xl', children }: Props) {
  const dialog = useRef<HTMLDivElement>(null);
  useEscapeKey(onClose);
  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    dialog.current?.focus();
    return () => before?.focus();
  }, []);

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-950/70 md:p-4" onClick={onClose}>
      <div
        ref={dialog}
        role="dialog"
        aria-modal="true"
        aria-label={label}
        tabIndex={-1}
        onKeyDown={trapTab}
        onClick={(event) => event.stopPropagation()}
        className={`qv-surface-card flex h-full w-full flex-col overflow-hidden border-slate-700 bg-slate-900 shadow-xl outline-none md:h-auto md:max-h-[90vh] md:rounded-2xl md:border ${width}`}
      >
        {children}
      </div>
    </div>
  );
}
