import { useState, type FormEvent } from 'react';
import type { TodoForm } from './todo-types';

/**
 * A to-do form's fields and its submit: nothing is sent while the title is blank or a request is
 * on its way; `afterSend` is applied only when the engine took it, so a refusal keeps what was typed.
 */
export function useTodoForm(initial: () => TodoForm, send: (form: TodoForm) => Promise<boolean>, afterSend: Partial<TodoForm> = {}) {
  const [form, setForm] = useState<TodoForm>(initial);
  const [busy, setBusy] = useState(false);
  const change = (changes: Partial<TodoForm>) => setForm((current) => ({ ...current, ...changes }));
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!form.title.trim() || busy) return;
    setBusy(true);
    const sent = await send(form);
    setBusy(false);
    if (sent) change(afterSend);
  };
  return { form, change, busy, submit, canSubmit: Boolean(form.title.trim()) && !busy };
}
