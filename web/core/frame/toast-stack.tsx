import type { Toast } from './frame-types';

/** Live-event toasts at the top right, newest last; "✕" closes one at once. */
export function ToastStack({ toasts, onClose }: { toasts: Toast[]; onClose: (id: number) => void }) {
  if (toasts.length === 0) return null;
  return (
    <div className="fixed top-14 right-4 z-50 flex w-80 flex-col gap-2" aria-live="polite">
      {toasts.map((toast) => (
        <div
          key={toast.id}
          role="status"
          aria-label={toast.title}
          className="qv-surface-card rounded-xl border border-amber-500/60 bg-slate-900 p-3 shadow-lg"
        >
          <div className="flex items-start justify-between gap-2">
            <p className="text-sm font-semibold text-amber-300">{toast.title}</p>
            <button
              type="button"
              onClick={() => onClose(toast.id)}
              aria-label="✕"
              className="text-xs text-slate-400 hover:text-slate-100"
            >
              ✕
            </button>
          </div>
          {toast.body && <p className="mt-1 text-xs whitespace-pre-wrap text-slate-300">{toast.body}</p>}
        </div>
      ))}
    </div>
  );
}
