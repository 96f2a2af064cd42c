import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../testing/fake-bridge';
import { invokeDesktop, isDesktopShell, openExternal } from './desktop-bridge';

afterEach(() => {
  vi.restoreAllMocks();
  delete window.__QUORVELL_BRIDGE__;
});

describe('invokeDesktop', () => {
  it('resolves to null outside the shell and with a bridge that has no invoke', async () => {
    expect(isDesktopShell()).toBe(false);
    await expect(invokeDesktop('hide_quick_capture')).resolves.toBeNull();
    window.__QUORVELL_BRIDGE__ = {};
    expect(isDesktopShell()).toBe(true);
    await expect(invokeDesktop('hide_quick_capture')).resolves.toBeNull();
  });

  it('passes name and arguments, and the shell error text unchanged', async () => {
    const bridge = installFakeBridge({
      set_launchd_autostart: ({ enabled }) => enabled,
      test_server_connection: () => {
        throw new Error('无法连接服务器');
      },
    });
    await expect(invokeDesktop('set_launchd_autostart', { enabled: true })).resolves.toBe(true);
    await expect(invokeDesktop('test_server_connection', {})).rejects.toBe('无法连接服务器');
    expect(bridge.calls[0]).toEqual({ command: 'set_launchd_autostart', args: { enabled: true } });
  });
});

describe('openExternal', () => {
  it('goes through the shell and opens nothing itself when that works', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const bridge = installFakeBridge();
    await openExternal('  https://obsidian.md/download ');
    expect(bridge.calls).toEqual([
      { command: 'open_external_url', args: { url: 'https://obsidian.md/download' } },
    ]);
    expect(open).not.toHaveBeenCalled();
  });

  it('opens a new context without opener or referrer in a browser or when the shell fails', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openExternal('https://a.example');
    installFakeBridge({
      open_external_url: () => {
        throw new Error('xdg-open failed');
      },
    });
    await openExternal('https://b.example');
    await openExternal('   ');
    expect(open.mock.calls).toEqual([
      ['https://a.example', '_blank', 'noopener,noreferrer'],
      ['https://b.example', '_blank', 'noopener,noreferrer'],
    ]);
  });
});
