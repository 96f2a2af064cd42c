import { useCallback, useState } from 'react';
import type { DesktopConnectionStatus, ServerTestResult } from '../../core/api/acquire-auth-token';
import {
  getAuthToken,
  getServerUrl,
  normalizeServerUrl,
  setAuthToken,
  setServerUrl,
} from '../../core/api/connection-store';
import { invokeDesktop, isDesktopShell } from '../../core/api/desktop-bridge';
import { errorText } from '../../core/api/error-text';

export type BackendMode = 'local' | 'remote';

type HostText = (zh: string, en: string) => string;

interface Options {
  say: (message: string) => void;
  /** Runs after a switch took effect: reconnect the frame and reload the page. */
  afterSwitch: () => void;
  text: HostText;
}

/**
 * The token to hand the shell for a remote server: the typed one, else the stored one when it was
 * stored for this very server; null when neither, since the stored token then belongs to another
 * engine (usually the local one) and must not reach this server.
 */
export function remoteTokenFor(url: string, typedToken: string): string | null {
  if (typedToken) return typedToken;
  const stored = getAuthToken();
  return stored && getServerUrl() === normalizeServerUrl(url) ? stored : null;
}

async function adoptConnection(status: DesktopConnectionStatus): Promise<void> {
  if (status.mode === 'remote' && status.remote_url) {
    setServerUrl(status.remote_url);
    if (status.remote_token) setAuthToken(status.remote_token);
    return;
  }
  setServerUrl('');
  const token = await invokeDesktop<string>('read_local_auth_token').catch(() => null);
  if (typeof token === 'string' && token.trim()) setAuthToken(token);
}

/** The backend mode section's state and its shell commands. */
export function useBackendMode({ say, afterSwitch, text }: Options) {
  const [status, setStatus] = useState<DesktopConnectionStatus | null>(null);
  const [selectedMode, setSelectedMode] = useState<BackendMode>('local');
  const [remoteUrl, setRemoteUrl] = useState('');
  const [remoteToken, setRemoteToken] = useState('');
  const [busy, setBusy] = useState(false);
  const [testResult, setTestResult] = useState<ServerTestResult | null>(null);

  // The section shows what the shell keeps: its mode and remote server fields.
  const showStatus = useCallback((next: DesktopConnectionStatus) => {
    setStatus(next);
    setSelectedMode(next.mode === 'remote' ? 'remote' : 'local');
    setRemoteUrl(next.remote_url ?? '');
    setRemoteToken(next.remote_token ?? '');
  }, []);

  const readShellStatus = useCallback(async () => {
    if (!isDesktopShell()) return;
    try {
      const next = await invokeDesktop<DesktopConnectionStatus>('get_desktop_connection_config');
      if (next) showStatus(next);
    } catch {
      // The section keeps what it showed; the commands below report their own failures.
    }
  }, [showStatus]);

  const applyMode = async (mode: BackendMode) => {
    setBusy(true);
    setTestResult(null);
    try {
      const url = remoteUrl.trim();
      const token = mode === 'remote' ? remoteTokenFor(url, remoteToken.trim()) : remoteToken.trim();
      if (token === null) {
        say(text('请填写该云端服务器的鉴权令牌（QUORVELL_AUTH_TOKEN）后再切换。', "Enter this cloud server's token (QUORVELL_AUTH_TOKEN) before switching."));
        return;
      }
      const next = await invokeDesktop<DesktopConnectionStatus>('set_desktop_connection_config', {
        mode,
        remoteUrl: url,
        remoteToken: token,
      });
      if (!next) return;
      showStatus(next);
      await adoptConnection(next);
      afterSwitch();
      say(
        next.mode === 'remote'
          ? text(`已切换为云端服务器：${next.active_base_url ?? ''}`, `Switched to cloud server: ${next.active_base_url ?? ''}`)
          : text('已切换为本机独立引擎 (127.0.0.1:18790)', 'Switched to local embedded engine (127.0.0.1:18790)'),
      );
    } catch (error) {
      say(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const testServer = async () => {
    setBusy(true);
    setTestResult(null);
    try {
      // Sent as typed: the shell trims.
      const result = await invokeDesktop<ServerTestResult>('test_server_connection', { serverUrl: remoteUrl, token: remoteToken });
      setTestResult(result);
    } catch (error) {
      setTestResult({ ok: false, health_ok: false, auth_ok: false, version: null, detail: errorText(error) });
    } finally {
      setBusy(false);
    }
  };

  const toggleAutostart = async () => {
    setBusy(true);
    try {
      const enabled = await invokeDesktop<boolean>('set_launchd_autostart', { enabled: !status?.launchd_installed });
      const next = await invokeDesktop<DesktopConnectionStatus>('get_desktop_connection_config');
      if (next) setStatus(next);
      say(
        enabled === true
          ? text('已开启开机自启与 7×24 后台常驻（关闭桌面窗口后提醒与手机访问仍保持在线）。', 'Enabled 24/7 macOS launchd autostart.')
          : text('已关闭开机后台常驻（退出桌面 App 时自动停止内置引擎）。', 'Disabled launchd autostart.'),
      );
    } catch (error) {
      say(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  return {
    status,
    selectedMode,
    setSelectedMode,
    remoteUrl,
    setRemoteUrl,
    remoteToken,
    setRemoteToken,
    busy,
    testResult,
    readShellStatus,
    applyMode,
    testServer,
    toggleAutostart,
  };
}

export type BackendModeState = ReturnType<typeof useBackendMode>;
