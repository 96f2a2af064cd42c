import { LoaderCircle } from 'lucide-react';
import type { FormEvent, HTMLAttributes, ReactNode } from 'react';

interface Props {
  value: string;
  onChange: (value: string) => void;
  /** Called on Enter or the button, only when the text is not blank and nothing is running. */
  onSubmit: () => void;
  placeholder: string;
  busy: boolean;
  submitLabel: string;
  /** Colour classes of the button. */
  submitTone: string;
  leadingIcon?: ReactNode;
  submitIcon?: ReactNode;
  inputMode?: HTMLAttributes<HTMLInputElement>['inputMode'];
}

/** One borderless line of text and its button, which spins while the entry is being sent. */
export function LineEntryForm(props: Props) {
  const { value, onChange, onSubmit, placeholder, busy, submitLabel, submitTone, leadingIcon, submitIcon, inputMode } = props;
  const blank = !value.trim();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!blank && !busy) onSubmit();
  };
  return (
    <form
      onSubmit={submit}
      className="qv-surface-card flex flex-wrap items-center gap-2 rounded-xl border border-slate-700 bg-slate-900 px-3 py-2"
    >
      {leadingIcon}
      <input
        type="text"
        inputMode={inputMode}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        placeholder={placeholder}
        aria-label={placeholder}
        className="min-w-0 flex-1 basis-48 bg-transparent text-sm text-slate-100 outline-none placeholder:text-slate-500"
      />
      <button
        type="submit"
        disabled={busy || blank}
        className={`inline-flex shrink-0 items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm font-medium text-white disabled:opacity-50 ${submitTone}`}
      >
        {busy ? <LoaderCircle size={14} aria-hidden="true" className="animate-spin" /> : submitIcon}
        {submitLabel}
      </button>
    </form>
  );
}
