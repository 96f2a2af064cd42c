import type { DesktopBridge } from '../api/desktop-bridge';

type Handler = (args: Record<string, unknown>) => unknown;

/**
 * Installs a stand-in for the shell's bridge that answers commands from `handlers` (a handler
 * that throws makes the command reject with that text) and records every call in order.
 */
export function installFakeBridge(handlers: Record<string, Handler> = {}) {
  const calls: { command: string; args: Record<string, unknown> }[] = [];
  const bridge: DesktopBridge = {
    invoke: async (command, args = {}) => {
      calls.push({ command, args });
      const handler = handlers[command];
      if (!handler) return null;
      try {
        return await handler(args);
      } catch (error) {
        // The shell rejects with the error text itself, not an Error object.
        throw error instanceof Error ? error.message : error;
      }
    },
  };
  window.__QUORVELL_BRIDGE__ = bridge;
  return {
    calls,
    /** Answers `command` with `handler` from now on. */
    on: (command: string, handler: Handler) => {
      handlers[command] = handler;
    },
    commands: () => calls.map((call) => call.command),
    remove: () => {
      delete window.__QUORVELL_BRIDGE__;
    },
  };
}
