import { fireEvent, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setAuthToken } from '../api/connection-store';
import { HEALTHY, stubEngine } from '../testing/fake-engine';
import { FakeWebSocket } from '../testing/fake-web-socket';
import { renderApp } from '../testing/render-app';

afterEach(() => {
  vi.unstubAllGlobals();
  window.history.replaceState(null, '', '/');
});

async function frameOn(section: string) {
  FakeWebSocket.install();
  setAuthToken('qv_t');
  stubEngine({ 'GET /api/v1/health': () => HEALTHY, 'GET /api/v1/settings': () => ({}), 'GET /api/v1/agents/sessions': () => [] });
  renderApp();
  const nav = await screen.findByRole('navigation', { name: 'Quorvell' });
  await userEvent.click(screen.getAllByRole('button', { name: section }).find((b) => nav.contains(b))!);
}

const press = (init: KeyboardEventInit) => fireEvent.keyDown(window, init);

describe('keyboard shortcuts', () => {
  it.each([
    ['Control+K', { key: 'k', ctrlKey: true }],
    ['Command+K', { key: 'k', metaKey: true }],
    ['Command+Shift+K (the K rule wins)', { key: 'K', metaKey: true, shiftKey: true }],
  ])('%s toggles the palette and suppresses the default', async (_, keys) => {
    await frameOn('全局收件箱');
    const event = new KeyboardEvent('keydown', { ...keys, cancelable: true });
    fireEvent(window, event);
    expect(event.defaultPrevented).toBe(true);
    expect(await screen.findByRole('dialog', { name: '全局命令搜索' })).toBeInTheDocument();
    press(keys);
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
  });

  it.each([
    ['Control+Shift+D', { key: 'D', ctrlKey: true, shiftKey: true }],
    ['Command+Shift+d', { key: 'd', metaKey: true, shiftKey: true }],
  ])('%s switches to today', async (_, keys) => {
    await frameOn('全局收件箱');
    expect(screen.getByRole('region', { name: 'section inbox' })).toBeInTheDocument();
    press(keys);
    expect(await screen.findByRole('region', { name: 'section today' })).toBeInTheDocument();
  });

  it.each([
    ['K alone', { key: 'k' }],
    ['Control+D without Shift', { key: 'd', ctrlKey: true }],
  ])('%s does nothing', async (_, keys) => {
    await frameOn('全局收件箱');
    const event = new KeyboardEvent('keydown', { ...keys, cancelable: true });
    fireEvent(window, event);
    expect(event.defaultPrevented).toBe(false);
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(screen.getByRole('region', { name: 'section inbox' })).toBeInTheDocument();
  });
});
