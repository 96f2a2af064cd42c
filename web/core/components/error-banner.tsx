import { CircleAlert } from 'lucide-react';

/** A failed request's message in a rose alert region; nothing while `message` is empty. */
export function ErrorBanner({ message }: { message: string }) {
  if (!message) return null;
  return (
    <p
      role="alert"
      className="flex items-start gap-2 rounded-lg border border-rose-500/50 bg-rose-500/10 px-3 py-2 text-sm break-words text-rose-200"
    >
      <CircleAlert size={16} aria-hidden="true" className="mt-0.5 shrink-0" />
      <span className="min-w-0">{message}</span>
    </p>
  );
}
