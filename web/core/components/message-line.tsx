/** A section's indigo message line (what was done, or why not); nothing while `message` is empty. */
export function MessageLine({ message }: { message: string }) {
  if (!message) return null;
  return <p role="status" className="rounded-lg border border-indigo-500/40 bg-indigo-500/10 px-3 py-2 text-sm break-words text-indigo-200">{message}</p>;
}
