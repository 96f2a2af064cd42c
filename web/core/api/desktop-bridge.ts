// The bridge to the desktop shell: the shell injects `window.__QUORVELL_BRIDGE__` into every page
// it hosts, and its presence is what "running inside the desktop shell" means.

export interface DesktopBridge {
  invoke?: (command: string, args?: Record<string, unknown>) => Promise<unknown>;
}

declare global {
  interface Window {
    __QUORVELL_BRIDGE__?: DesktopBridge;
  }
}

/** The shell's bridge object, or null outside the shell (or without a window). */
export function desktopBridge(): DesktopBridge | null {
  if (typeof window === 'undefined') return null;
  return window.__QUORVELL_BRIDGE__ ?? null;
}

/** True when the page runs inside the desktop shell's web view. */
export function isDesktopShell(): boolean {
  return desktopBridge() !== null;
}

/** The bridge's invoke function, or null when there is none to call. */
export function bridgeInvoke(): NonNullable<DesktopBridge['invoke']> | null {
  const bridge = desktopBridge();
  return typeof bridge?.invoke === 'function' ? bridge.invoke.bind(bridge) : null;
}

/**
 * Calls a shell command by name. Resolves to null outside the shell; inside, to the command's
 * result, or rejects with the shell's error text.
 */
export async function invokeDesktop<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T | null> {
  const invoke = bridgeInvoke();
  if (!invoke) return null;
  return (await invoke(command, args)) as T;
}

/**
 * Opens a link: through the shell when it can, else in a new browsing context with neither
 * opener nor referrer.
 */
export async function openExternal(url: string): Promise<void> {
  const target = url.trim();
  if (!target) return;
  // A bridge without an invoke function cannot open anything, so the browser does it.
  if (bridgeInvoke()) {
    try {
      await invokeDesktop('open_external_url', { url: target });
      return;
    } catch {
      // Fall through to the browser's own way of opening it.
    }
  }
  window.open(target, '_blank', 'noopener,noreferrer');
}
