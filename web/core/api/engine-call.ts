import { apiRequest } from './api-request';
import { queryString, type QueryValue } from './query-string';

// Small verbs the `api` table is written in, so each method is one line naming its wire form.

type Method = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

/** A request without a body; `query` entries that are unset are left out. */
export function call<T>(method: Method, path: string, query: Record<string, QueryValue> = {}) {
  return apiRequest<T>(`${path}${queryString(query)}`, { method });
}

/** A request whose body is `body` as JSON. */
export function send<T>(
  method: Method,
  path: string,
  body: unknown,
  query: Record<string, QueryValue> = {},
) {
  return apiRequest<T>(`${path}${queryString(query)}`, { method, body: JSON.stringify(body) });
}

export const get = <T>(path: string, query: Record<string, QueryValue> = {}) =>
  call<T>('GET', path, query);
