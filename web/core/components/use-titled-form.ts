import { useState, type FormEvent } from 'react';

/**
 * A form whose record needs one text field filled (`required`), and its submit: nothing is sent
 * while that field is blank or a request is on its way; `afterSend` is applied only when `send`
 * resolves true (the engine took it), so a refusal keeps what was typed.
 */
export function useRequiredFieldForm<F extends Record<K, string>, K extends keyof F>(
  required: K,
  initial: () => F,
  send: (form: F) => Promise<boolean>,
  afterSend: Partial<F> = {},
) {
  const [form, setForm] = useState<F>(initial);
  const [busy, setBusy] = useState(false);
  const change = (changes: Partial<F>) => setForm((current) => ({ ...current, ...changes }));
  const canSubmit = Boolean(form[required].trim()) && !busy;
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!canSubmit) return;
    setBusy(true);
    const sent = await send(form);
    setBusy(false);
    if (sent) change(afterSend);
  };
  return { form, change, submit, canSubmit };
}

/** `useRequiredFieldForm` for the many records that need a title. */
export function useTitledForm<F extends { title: string }>(
  initial: () => F,
  send: (form: F) => Promise<boolean>,
  afterSend: Partial<F> = {},
) {
  return useRequiredFieldForm<F, 'title'>('title', initial, send, afterSend);
}
