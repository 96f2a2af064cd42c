import { getAuthToken, setAuthToken, setLocalEngineUrl, setServerUrl } from './connection-store';
import { bridgeInvoke } from './desktop-bridge';
import { type QuickCaptureKeyFields, rememberQuickCaptureKey } from './quick-capture-key';

/** The shell's view of its connection, as far as the page reads it. */
export interface DesktopConnectionStatus extends QuickCaptureKeyFields {
  mode: 'local' | 'remote' | string;
  remote_url?: string | null;
  remote_token?: string | null;
  active_base_url?: string;
  /** The engine the shell starts and watches, on the port it was told to use. */
  local_url?: string;
  daemon_running?: boolean;
  sidecar_available?: boolean;
  sidecar_path?: string | null;
  launchd_installed?: boolean;
}

export interface ServerTestResult {
  ok: boolean;
  health_ok: boolean;
  auth_ok: boolean;
  version?: string | null;
  detail?: string | null;
}

/** Takes a `token` parameter out of the address bar, keeping the rest of the address. */
function takeTokenFromAddress(): string {
  if (typeof window === 'undefined') return '';
  const url = new URL(window.location.href);
  const token = url.searchParams.get('token');
  if (!token) return '';
  url.searchParams.delete('token');
  const query = url.searchParams.toString();
  window.history.replaceState(
    window.history.state,
    '',
    `${url.pathname}${query ? `?${query}` : ''}${url.hash}`,
  );
  return token;
}

type Invoke = NonNullable<ReturnType<typeof bridgeInvoke>>;

/** What the shell's connection choice settled: a remote server's token, or that the page is on a
 * remote server without one, or (null) that the local engine or no answer leaves it open. */
type ShellChoice = { remoteToken: string } | null;

/** Follows the shell's connection choice. */
async function syncWithShell(invoke: Invoke): Promise<ShellChoice> {
  try {
    const status = (await invoke('get_desktop_connection_config', {})) as
      | DesktopConnectionStatus
      | null
      | undefined;
    if (!status) return null;
    setLocalEngineUrl(status.local_url ?? '');
    rememberQuickCaptureKey(status);
    if (status.mode === 'remote' && status.remote_url) {
      setServerUrl(status.remote_url);
      return { remoteToken: status.remote_token ?? '' };
    }
    setServerUrl('');
    if (status.daemon_running === false && status.sidecar_available === true) {
      await invoke('ensure_local_daemon', {});
    }
  } catch {
    // The shell could not answer; the local token file below is the next source.
  }
  return null;
}

/** The local engine's token from its file, trimmed, or '' when there is none. */
async function readLocalToken(invoke: Invoke): Promise<string> {
  try {
    const token = await invoke('read_local_auth_token', {});
    if (typeof token === 'string') return token.trim();
  } catch {
    // No readable token file: fall back to what is stored.
  }
  return '';
}

/**
 * The token for the remote server the shell chose: the one the shell holds for it, else one the
 * page stored (pasted for it by hand), unless that is the local engine's own token, which must
 * never be sent to another server.
 */
async function tokenForRemote(invoke: Invoke, remoteToken: string): Promise<string> {
  let token = remoteToken;
  if (!token) {
    const stored = getAuthToken();
    token = stored && stored !== (await readLocalToken(invoke)) ? stored : '';
  }
  setAuthToken(token);
  return token;
}

/**
 * Settles the token to use, in this order: a `token` in the page address, the shell's connection
 * configuration (a remote server's token, possibly empty) and local token file, and finally what
 * is already stored (possibly empty).
 */
export async function acquireAuthToken(): Promise<string> {
  const fromAddress = takeTokenFromAddress();
  if (fromAddress) {
    setAuthToken(fromAddress);
    return fromAddress;
  }
  const invoke = bridgeInvoke();
  if (invoke) {
    const choice = await syncWithShell(invoke);
    if (choice) return tokenForRemote(invoke, choice.remoteToken);
    const localToken = await readLocalToken(invoke);
    if (localToken) {
      setAuthToken(localToken);
      return localToken;
    }
  }
  return getAuthToken();
}
