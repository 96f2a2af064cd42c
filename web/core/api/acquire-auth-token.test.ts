import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge } from '../testing/fake-bridge';
import { acquireAuthToken, type DesktopConnectionStatus } from './acquire-auth-token';
import { getApiBase, LOCAL_ENGINE_URL } from './api-base';
import { getAuthToken, getServerUrl, setAuthToken, setServerUrl } from './connection-store';

afterEach(() => {
  delete window.__QUORVELL_BRIDGE__;
  window.history.replaceState(null, '', '/');
});

const local = (overrides: Partial<DesktopConnectionStatus> = {}): DesktopConnectionStatus => ({
  mode: 'local',
  remote_url: null,
  remote_token: null,
  daemon_running: true,
  sidecar_available: true,
  ...overrides,
});

describe('acquireAuthToken from the page address', () => {
  it('stores the token and removes only it from the address', async () => {
    window.history.replaceState(null, '', '/?lang=en&token=qv_addr&x=1#today');
    const bridge = installFakeBridge({ read_local_auth_token: () => 'qv_file' });
    await expect(acquireAuthToken()).resolves.toBe('qv_addr');
    expect(getAuthToken()).toBe('qv_addr');
    expect(`${location.pathname}${location.search}${location.hash}`).toBe('/?lang=en&x=1#today');
    expect(bridge.calls).toEqual([]);
  });

  it('leaves the address alone when it has no token value', async () => {
    window.history.replaceState(null, '', '/quick-capture?token=');
    setAuthToken('qv_stored');
    await expect(acquireAuthToken()).resolves.toBe('qv_stored');
    expect(location.search).toBe('?token=');
  });
});

describe('acquireAuthToken inside the shell', () => {
  it('adopts a remote server and its token without reading the local file', async () => {
    const bridge = installFakeBridge({
      get_desktop_connection_config: () =>
        local({ mode: 'remote', remote_url: 'https://nas.lan:8443/', remote_token: 'qv_remote' }),
      read_local_auth_token: () => 'qv_file',
    });
    await expect(acquireAuthToken()).resolves.toBe('qv_remote');
    expect(getServerUrl()).toBe('https://nas.lan:8443');
    expect(bridge.commands()).toEqual(['get_desktop_connection_config']);
  });

  it.each([
    ['the local engine\'s token stored from earlier use: none', 'qv_file', ''],
    ['a token pasted by hand: that one', 'qv_pasted', 'qv_pasted'],
    ['nothing stored: none', '', ''],
  ])('gives a remote server without a token in the shell, with %s', async (_, stored, expected) => {
    setAuthToken(stored);
    installFakeBridge({
      get_desktop_connection_config: () => local({ mode: 'remote', remote_url: 'http://r:1' }),
      read_local_auth_token: () => ' qv_file ',
    });
    await expect(acquireAuthToken()).resolves.toBe(expected);
    expect(getServerUrl()).toBe('http://r:1');
    expect(getAuthToken()).toBe(expected);
  });

  it.each([
    ['starts a stopped bundled engine first', local({ daemon_running: false }), true],
    ['does not start a running engine', local(), false],
    ['cannot start an engine that is not bundled', local({ daemon_running: false, sidecar_available: false }), false],
  ])('in local mode %s, then reads the token file', async (_, status, ensures) => {
    setServerUrl('http://old-remote:1');
    const bridge = installFakeBridge({
      get_desktop_connection_config: () => status,
      read_local_auth_token: () => '  qv_local  ',
    });
    await expect(acquireAuthToken()).resolves.toBe('qv_local');
    expect(getServerUrl()).toBe('');
    expect(getAuthToken()).toBe('qv_local');
    expect(bridge.commands()).toEqual([
      'get_desktop_connection_config',
      ...(ensures ? ['ensure_local_daemon'] : []),
      'read_local_auth_token',
    ]);
  });

  it.each([
    ['follows the engine the shell started', local({ local_url: 'http://127.0.0.1:43117/' }), 'http://127.0.0.1:43117'],
    ['keeps the usual address when the shell names none', local(), LOCAL_ENGINE_URL],
    [
      'prefers a remote server to the local engine',
      local({ mode: 'remote', remote_url: 'http://r:1', local_url: 'http://127.0.0.1:43117' }),
      'http://r:1',
    ],
  ])('%s', async (_, status, base) => {
    installFakeBridge({ get_desktop_connection_config: () => status, read_local_auth_token: () => 'qv' });
    await acquireAuthToken();
    expect(getApiBase()).toBe(base);
    delete window.__QUORVELL_BRIDGE__;
    expect(getApiBase()).toBe('');
  });

  it('swallows every bridge failure and resolves to the stored token', async () => {
    setAuthToken('qv_stored');
    installFakeBridge({
      get_desktop_connection_config: () => local({ daemon_running: false }),
      ensure_local_daemon: () => {
        throw new Error('未找到 quorvell-daemon');
      },
      read_local_auth_token: () => {
        throw new Error('无法读取 auth.token');
      },
    });
    await expect(acquireAuthToken()).resolves.toBe('qv_stored');
  });

  it('resolves to the stored token when the file is empty, and to "" when nothing is stored', async () => {
    installFakeBridge({ get_desktop_connection_config: () => null, read_local_auth_token: () => '' });
    await expect(acquireAuthToken()).resolves.toBe('');
    setAuthToken('qv_s');
    await expect(acquireAuthToken()).resolves.toBe('qv_s');
  });
});

describe('acquireAuthToken in a browser', () => {
  it('resolves to the stored token', async () => {
    setAuthToken('qv_b');
    await expect(acquireAuthToken()).resolves.toBe('qv_b');
  });
});
