// The engine token and the remote server URL, kept in browser storage so they survive reloads.
// Every read goes to storage afresh, so a newly stored token takes effect on the next request.

export const AUTH_TOKEN_KEY = 'quorvell_auth_token';
export const SERVER_URL_KEY = 'quorvell_server_url';

function storage(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    // Storage can throw when disabled (private mode); behave as if nothing is stored.
    return null;
  }
}

function read(key: string): string {
  try {
    return storage()?.getItem(key) ?? '';
  } catch {
    return '';
  }
}

function writeOrRemove(key: string, value: string): void {
  try {
    const store = storage();
    if (!store) return;
    if (value) store.setItem(key, value);
    else store.removeItem(key);
  } catch {
    // A storage failure leaves the previous value; nothing else depends on the write.
  }
}

/** Trims the URL and drops every trailing slash. */
export function normalizeServerUrl(url: string): string {
  return url.trim().replace(/\/+$/, '');
}

/** The stored engine token, or the empty string. */
export function getAuthToken(): string {
  return read(AUTH_TOKEN_KEY);
}

/** Stores the trimmed token; a blank token removes the key. */
export function setAuthToken(token: string): void {
  writeOrRemove(AUTH_TOKEN_KEY, token.trim());
}

/** The stored remote server URL (normalised), or the empty string. */
export function getServerUrl(): string {
  return normalizeServerUrl(read(SERVER_URL_KEY));
}

/** Stores the normalised server URL; an empty one removes the key. */
export function setServerUrl(url: string): void {
  writeOrRemove(SERVER_URL_KEY, normalizeServerUrl(url));
}
