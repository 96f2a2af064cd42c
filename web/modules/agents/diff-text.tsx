import { memo } from 'react';

/** The colour of one line of a unified diff by its first characters. */
function lineClass(line: string): string {
  if (line.startsWith('+++') || line.startsWith('---')) return 'text-slate-400';
  if (line.startsWith('+')) return 'text-emerald-400';
  if (line.startsWith('-')) return 'text-rose-400';
  if (line.startsWith('@@')) return 'text-cyan-400';
  return 'text-slate-300';
}

/**
 * A unified diff as plain text, line by line in its colour. Long lines keep their shape and the
 * block scrolls sideways, so code reads as written even on a phone.
 */
export const DiffText = memo(function DiffText({ text }: { text: string }) {
  return (
    <pre
      tabIndex={0}
      aria-label="unified diff"
      className="mt-2 max-h-96 overflow-auto rounded-lg border border-slate-800 bg-slate-950 p-2 font-mono text-[11px] leading-4 whitespace-pre"
    >
      {text.split('\n').map((line, index) => (
        <span key={index} className={`block ${lineClass(line)}`}>
          {line || ' '}
        </span>
      ))}
    </pre>
  );
});
