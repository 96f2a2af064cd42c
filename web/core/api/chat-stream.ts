import { getApiBase } from './api-base';
import { responseErrorMessage, withAuthorization } from './api-request';
import { EventStreamReader, type StreamEvent } from './event-stream-reader';

/** Callbacks for the parts of a chat reply; each is optional. */
export interface ChatStreamHandlers {
  onMeta?: (meta: unknown) => void;
  onReasoning?: (text: string) => void;
  onDelta?: (text: string) => void;
  onDone?: (message: unknown) => void;
  onError?: (message: string) => void;
}

function textField(value: unknown, name: string): string | undefined {
  if (!value || typeof value !== 'object' || !(name in value)) return undefined;
  const field = (value as Record<string, unknown>)[name];
  if (field === undefined || field === null) return undefined;
  return typeof field === 'string' ? field : JSON.stringify(field);
}

/** Calls the handler that matches one event; malformed data and unknown names are skipped. */
export function dispatchChatEvent({ event, data }: StreamEvent, handlers: ChatStreamHandlers) {
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return;
  }
  switch (event) {
    case 'meta':
      handlers.onMeta?.(value);
      break;
    case 'reasoning':
      handlers.onReasoning?.(textField(value, 'text') ?? '');
      break;
    case 'delta':
      handlers.onDelta?.(textField(value, 'text') ?? '');
      break;
    case 'done':
      if (value && typeof value === 'object' && 'message' in value) {
        handlers.onDone?.((value as { message: unknown }).message);
      }
      break;
    case 'error':
      handlers.onError?.(textField(value, 'message') ?? 'Stream error');
      break;
  }
}

/**
 * Sends a chat turn and reads the reply stream until it ends. Rejects with the engine's error
 * text, "Empty stream response", or the platform's abort error when `signal` aborts.
 */
export async function streamChatReply(
  conversationId: string,
  body: unknown,
  handlers: ChatStreamHandlers,
  signal?: AbortSignal,
): Promise<void> {
  const headers = withAuthorization(
    new Headers({ 'Content-Type': 'application/json', Accept: 'text/event-stream' }),
  );
  const response = await fetch(
    `${getApiBase()}/api/v1/chat/conversations/${conversationId}/stream`,
    { method: 'POST', headers, body: JSON.stringify(body), signal },
  );
  if (!response.ok) throw new Error(await responseErrorMessage(response));
  if (!response.body) throw new Error('Empty stream response');

  const reader = new EventStreamReader((event) => dispatchChatEvent(event, handlers));
  const chunks = response.body.getReader();
  for (;;) {
    const { done, value } = await chunks.read();
    if (done) break;
    reader.push(value);
  }
  reader.end();
}
