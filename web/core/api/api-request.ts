import { getApiBase } from './api-base';
import { getAuthToken } from './connection-store';

/** Sets `Authorization: Bearer <token>` when a token is stored. */
export function withAuthorization(headers: Headers): Headers {
  const token = getAuthToken();
  if (token) headers.set('Authorization', `Bearer ${token}`);
  return headers;
}

/** The message a failed response stands for: the engine's `detail`, else "HTTP <status>". */
export async function responseErrorMessage(response: Response): Promise<string> {
  let message = `HTTP ${response.status}`;
  try {
    const body: unknown = await response.json();
    if (body && typeof body === 'object' && 'detail' in body) {
      const detail = (body as { detail: unknown }).detail;
      const text = typeof detail === 'string' ? detail : JSON.stringify(detail);
      if (detail !== null && detail !== undefined && text) message = text;
    }
  } catch {
    // Not JSON (an HTML error page from a proxy, say): the status line is all we can say.
  }
  return message;
}

/** Resolves a response the way every engine call does: JSON, nothing for 204, or an Error. */
export async function readEngineResponse<T>(response: Response): Promise<T> {
  if (!response.ok) throw new Error(await responseErrorMessage(response));
  if (response.status === 204) return undefined as T;
  return (await response.json()) as T;
}

/**
 * One request to the engine. `path` starts with `/api/v1/`. Resolves to the parsed JSON answer
 * (nothing for 204); rejects with an Error whose message is the text to show.
 */
export async function apiRequest<T = unknown>(path: string, init: RequestInit = {}): Promise<T> {
  const headers = new Headers(init.headers);
  if (init.body !== undefined && init.body !== null && !headers.has('Content-Type')) {
    headers.set('Content-Type', 'application/json');
  }
  withAuthorization(headers);
  const response = await fetch(`${getApiBase()}${path}`, { ...init, headers });
  return readEngineResponse<T>(response);
}
