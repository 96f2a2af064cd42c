/** A widget's failure in a rose box; nothing while `message` is empty. */
export function ErrorBox({ message }: { message: string }) {
  if (!message) return null;
  return (
    <p role="alert" className="rounded-md border border-rose-500/40 bg-rose-500/10 px-2 py-1.5 break-words text-rose-200">
      {message}
    </p>
  );
}
