const STATUS_STYLES: Record<string, string> = {
  idle: 'border-slate-700 bg-slate-800 text-slate-300',
  running: 'border-indigo-500/40 bg-indigo-500/15 text-indigo-300',
  waiting_approval: 'border-amber-400 bg-amber-500/15 text-amber-300',
  done: 'border-emerald-500/40 bg-emerald-500/15 text-emerald-300',
  failed: 'border-rose-500/40 bg-rose-500/15 text-rose-300',
};

/** A session's raw status in its colour: a held instruction stands out in amber with a border. */
export function StatusBadge({ status }: { status: string }) {
  return (
    <span
      className={`inline-block shrink-0 rounded-full border px-2 py-0.5 font-mono text-[11px] leading-4 ${
        STATUS_STYLES[status] ?? STATUS_STYLES.idle
      }`}
    >
      {status}
    </span>
  );
}
