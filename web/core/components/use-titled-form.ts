import { useState, type FormEvent } from 'react';

/**
 * A form whose record needs a title, and its submit: nothing is sent while the title is blank or a
 * request is on its way; `afterSend` is applied only when `send` resolves true (the engine took
 * it), so a refusal keeps what was typed.
 */
export function useTitledForm<F extends { title: string }>(
  initial: () => F,
  send: (form: F) => Promise<boolean>,
  afterSend: Partial<F> = {},
) {
  const [form, setForm] = useState<F>(initial);
  const [busy, setBusy] = useState(false);
  const change = (changes: Partial<F>) => setForm((current) => ({ ...current, ...changes }));
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!form.title.trim() || busy) return;
    setBusy(true);
    const sent = await send(form);
    setBusy(false);
    if (sent) change(afterSend);
  };
  return { form, change, submit, canSubmit: Boolean(form.title.trim()) && !busy };
}
