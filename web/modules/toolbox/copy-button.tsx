import { Check, Copy } from 'lucide-react';
import { useCopyFeedback } from '../../core/components/use-copy-feedback';

interface Props {
  text: string;
  label: string;
  /** How long the check shows after a copy. */
  feedbackMs: number;
}

const ignoreFailure = () => {};

/** A small button that copies `text` and shows a check for a moment. */
export function CopyButton({ text, label, feedbackMs }: Props) {
  const { copiedKey, copy } = useCopyFeedback(ignoreFailure, feedbackMs);
  return (
    <button type="button" title={label} aria-label={label} onClick={() => void copy('text', text)} className="rounded p-1 text-slate-400 hover:bg-slate-800 hover:text-slate-100">
      {copiedKey ? <Check size={13} className="text-emerald-400" aria-hidden="true" /> : <Copy size={13} aria-hidden="true" />}
    </button>
  );
}
