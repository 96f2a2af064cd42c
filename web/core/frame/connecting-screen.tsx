/** Shown inside the desktop shell until the engine address and token are settled. */
export function ConnectingScreen() {
  return (
    <div className="qv-shell-bg flex h-full flex-col items-center justify-center gap-4 bg-slate-950">
      <div
        aria-hidden="true"
        className="h-10 w-10 animate-spin rounded-full border-2 border-slate-700 border-t-indigo-400"
      />
      <p role="status" className="text-sm text-slate-400">
        Quorvell · Connecting to engine...
      </p>
    </div>
  );
}
