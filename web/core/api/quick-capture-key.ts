// The quick-capture hot key as the desktop shell registered it. The shell reports it with its
// connection status; the page keeps the latest report so every view shows the same key.
import { invokeDesktop } from './desktop-bridge';

export interface QuickCaptureKey {
  /** GTK accelerator text, e.g. `<Alt>space`. */
  accelerator: string;
  /** Whether the system took the key; when not, pressing it does nothing. */
  active: boolean;
  error?: string;
}

/** The fields the shell answers with, in its connection status or on a change of key. */
export interface QuickCaptureKeyFields {
  quick_capture_shortcut?: string;
  quick_capture_shortcut_active?: boolean;
  quick_capture_shortcut_error?: string;
}

let current: QuickCaptureKey | null = null;
const listeners = new Set<() => void>();

/** The key last reported by the shell, or null (outside the shell, or before it answered). */
export function getQuickCaptureKey(): QuickCaptureKey | null {
  return current;
}

export function subscribeQuickCaptureKey(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Keeps the key carried by `fields`; fields without one leave the kept key as it was. */
export function rememberQuickCaptureKey(fields: QuickCaptureKeyFields): void {
  if (typeof fields.quick_capture_shortcut !== 'string') return;
  current = {
    accelerator: fields.quick_capture_shortcut,
    active: fields.quick_capture_shortcut_active === true,
    ...(fields.quick_capture_shortcut_error ? { error: fields.quick_capture_shortcut_error } : {}),
  };
  listeners.forEach((listener) => listener());
}

/**
 * Asks the shell to use `accelerator` from now on. Resolves to the new key; rejects with the
 * shell's reason when the key is refused (the previous key then stays).
 */
export async function changeQuickCaptureKey(accelerator: string): Promise<QuickCaptureKey | null> {
  const fields = await invokeDesktop<QuickCaptureKeyFields>('set_quick_capture_shortcut', { accelerator });
  if (fields) rememberQuickCaptureKey(fields);
  return fields ? current : null;
}

const MODIFIER_LABELS: Record<string, string> = {
  control: 'Ctrl',
  ctrl: 'Ctrl',
  primary: 'Ctrl',
  shift: 'Shift',
  alt: 'Alt',
  super: 'Super',
};

/** How accelerator text reads to a person: `<Control><Alt>k` as `Ctrl+Alt+K`. */
export function keyLabel(accelerator: string): string {
  const parts: string[] = [];
  const rest = accelerator.trim().replace(/<([^>]*)>/g, (_, name: string) => {
    parts.push(MODIFIER_LABELS[name.toLowerCase()] ?? name);
    return '';
  });
  parts.push(rest.charAt(0).toUpperCase() + rest.slice(1));
  return parts.join('+');
}
