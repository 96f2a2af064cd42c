import { screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../testing/fake-bridge';
import { HEALTHY, stubEngine } from '../testing/fake-engine';
import { FakeWebSocket } from '../testing/fake-web-socket';
import { renderApp } from '../testing/render-app';

beforeEach(() => {
  FakeWebSocket.install();
});

afterEach(() => {
  vi.unstubAllGlobals();
  delete window.__QUORVELL_BRIDGE__;
});

describe('the shortcuts card inside the shell', () => {
  it.each([
    ['the usual text while Alt+Space works', '<Alt>space', true, '⌥ Space'],
    ['the key that works instead', '<Control><Alt>k', true, 'Ctrl+Alt+K'],
    ['that no key is set when the key is taken', '<Alt>space', false, '未设置'],
  ])('shows %s', async (_, accelerator, active, shown) => {
    installFakeBridge({
      get_desktop_connection_config: () => ({
        mode: 'local',
        daemon_running: true,
        quick_capture_shortcut: accelerator,
        quick_capture_shortcut_active: active,
        ...(active ? {} : { quick_capture_shortcut_error: 'taken' }),
      }),
      read_local_auth_token: () => 'qv_file',
    });
    stubEngine({
      'GET /api/v1/health': () => HEALTHY,
      'GET /api/v1/settings': () => ({}),
      'GET /api/v1/agents/sessions': () => [],
    });
    renderApp();
    const nav = await screen.findByRole('navigation', { name: 'Quorvell' });
    const row = within(nav).getByText('快速悬浮记录').closest('p')!;
    expect(within(row).getByText(shown)).toBeInTheDocument();
  });
});
