import { getApiBase } from './api-base';
import { getAuthToken } from './connection-store';
import { isDesktopShell } from './desktop-bridge';

/** An engine event: `event` is "<area>.<verb>", the area naming what changed. */
export interface LiveEvent {
  event: string;
  payload?: Record<string, unknown> | null;
}

export const LIVE_RECONNECT_MS = 3000;

/** The socket address for a token, following the engine base or else the page's own host. */
export function liveEventsUrl(token: string): string {
  const base = getApiBase();
  const origin = base
    ? base.replace(/^http/, 'ws')
    : `${window.location.protocol === 'https:' ? 'wss:' : 'ws:'}//${window.location.host}`;
  const client = isDesktopShell() ? 'desktop' : 'web';
  return `${origin}/api/v1/ws?token=${encodeURIComponent(token)}&client=${client}`;
}

function parseLiveEvent(data: unknown): LiveEvent | null {
  if (typeof data !== 'string') return null;
  try {
    const value: unknown = JSON.parse(data);
    return value && typeof value === 'object' ? (value as LiveEvent) : null;
  } catch {
    return null;
  }
}

/**
 * Opens the live-event socket and keeps it open, retrying 3 s after each drop. Without a stored
 * token it reports offline and does not retry. Returns the function that closes it for good.
 */
export function connectLiveEvents(
  onEvent: (event: LiveEvent) => void,
  onStatus: (online: boolean) => void,
): () => void {
  let closedForGood = false;
  let socket: WebSocket | null = null;
  let retry: ReturnType<typeof setTimeout> | null = null;

  const open = () => {
    retry = null;
    if (closedForGood) return;
    const token = getAuthToken();
    if (!token) {
      onStatus(false);
      return;
    }
    const ws = new WebSocket(liveEventsUrl(token));
    socket = ws;
    ws.onopen = () => onStatus(true);
    ws.onmessage = (message: MessageEvent) => {
      const event = parseLiveEvent(message.data);
      if (event) onEvent(event);
    };
    ws.onerror = () => ws.close();
    ws.onclose = () => {
      if (socket === ws) socket = null;
      onStatus(false);
      if (!closedForGood) retry = setTimeout(open, LIVE_RECONNECT_MS);
    };
  };

  open();
  return () => {
    closedForGood = true;
    if (retry !== null) clearTimeout(retry);
    retry = null;
    socket?.close();
  };
}
