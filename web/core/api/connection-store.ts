// The engine token and the remote server URL, kept in browser storage so they survive reloads.
// Every read goes to storage afresh, so a newly stored token takes effect on the next request.
import { readPreference, removePreference, writePreference } from '../storage/local-preference';

export const AUTH_TOKEN_KEY = 'quorvell_auth_token';
export const SERVER_URL_KEY = 'quorvell_server_url';
export const LOCAL_ENGINE_URL_KEY = 'quorvell_local_engine_url';

function writeOrRemove(key: string, value: string): void {
  if (value) writePreference(key, value);
  else removePreference(key);
}

/** Trims the URL and drops every trailing slash. */
export function normalizeServerUrl(url: string): string {
  return url.trim().replace(/\/+$/, '');
}

/** The stored engine token, or the empty string. */
export function getAuthToken(): string {
  return readPreference(AUTH_TOKEN_KEY) ?? '';
}

/** Stores the trimmed token; a blank token removes the key. */
export function setAuthToken(token: string): void {
  writeOrRemove(AUTH_TOKEN_KEY, token.trim());
}

/** The stored remote server URL (normalised), or the empty string. */
export function getServerUrl(): string {
  return normalizeServerUrl(readPreference(SERVER_URL_KEY) ?? '');
}

/** Stores the normalised server URL; an empty one removes the key. */
export function setServerUrl(url: string): void {
  writeOrRemove(SERVER_URL_KEY, normalizeServerUrl(url));
}

/** The address of the engine the desktop shell started (normalised), or the empty string. */
export function getLocalEngineUrl(): string {
  return normalizeServerUrl(readPreference(LOCAL_ENGINE_URL_KEY) ?? '');
}

/** Stores the normalised address of the shell's engine; an empty one removes the key. */
export function setLocalEngineUrl(url: string): void {
  writeOrRemove(LOCAL_ENGINE_URL_KEY, normalizeServerUrl(url));
}
