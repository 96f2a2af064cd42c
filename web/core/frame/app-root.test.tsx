import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getAuthToken, setAuthToken } from '../api/connection-store';
import { installFakeBridge } from '../testing/fake-bridge';
import { HEALTHY, requestsTo, stubEngine } from '../testing/fake-engine';
import { FakeWebSocket } from '../testing/fake-web-socket';
import { renderApp } from '../testing/render-app';

beforeEach(() => {
  FakeWebSocket.install();
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  delete window.__QUORVELL_BRIDGE__;
  window.history.replaceState(null, '', '/');
});

const engineRoutes = (overrides = {}) => ({
  'GET /api/v1/health': () => HEALTHY,
  'GET /api/v1/settings': () => ({ ui_locale: null, ui_theme: null }),
  'GET /api/v1/agents/sessions': () => [{ status: 'running' }, { status: 'waiting_approval' }, { status: 'waiting_approval' }],
  ...overrides,
});

describe('routing at the root', () => {
  it('shows the pairing form in a browser without a token, and the frame after pairing', async () => {
    const user = userEvent.setup();
    stubEngine(engineRoutes());
    renderApp();
    const submit = await screen.findByRole('button', { name: '保存 Token 并进入工作台' });
    expect(submit).toBeDisabled();
    expect(FakeWebSocket.opened).toHaveLength(0);

    await user.type(screen.getByPlaceholderText(/粘贴/), '   ');
    expect(submit).toBeDisabled();
    await user.type(screen.getByPlaceholderText(/粘贴/), 'qv_pasted {Enter}');

    expect(await screen.findByRole('region', { name: 'section today' })).toBeInTheDocument();
    expect(getAuthToken()).toBe('qv_pasted');
    await waitFor(() => expect(FakeWebSocket.opened.at(-1)?.url).toContain('token=qv_pasted'));
    expect(screen.getByText('refresh 1')).toBeInTheDocument();
  });

  it('shows the connecting screen inside the shell until the token is settled', async () => {
    let release: (token: string) => void = () => {};
    installFakeBridge({
      get_desktop_connection_config: () => ({ mode: 'local', daemon_running: true }),
      read_local_auth_token: () => new Promise<string>((resolve) => (release = resolve)),
    });
    stubEngine(engineRoutes());
    renderApp();
    expect(await screen.findByText('Quorvell · Connecting to engine...')).toBeInTheDocument();
    act(() => release('qv_file'));
    expect(await screen.findByRole('region', { name: 'section today' })).toBeInTheDocument();
    expect(screen.queryByText('Quorvell · Connecting to engine...')).not.toBeInTheDocument();
  });

  it('renders only the capture card at /quick-capture: no frame, no art, no live socket', async () => {
    setAuthToken('qv_t');
    localStorage.setItem('quorvell_theme', 'scifi');
    const requests = stubEngine(engineRoutes());
    renderApp('/quick-capture');
    expect(await screen.findByRole('form', { name: 'Quorvell Quick Capture' })).toBeInTheDocument();
    expect(screen.queryByRole('navigation')).not.toBeInTheDocument();
    expect(screen.queryByText('快捷键提示')).not.toBeInTheDocument();
    expect(document.body).toHaveClass('quick-capture-mode');
    expect(document.querySelectorAll('img')).toHaveLength(0);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(FakeWebSocket.opened).toHaveLength(0);
    expect(requestsTo(requests, 'GET', '/api/v1/health')).toHaveLength(0);
  });
});

describe('the connected frame', () => {
  it('shows engine health, the live indicator, the agent badge and the theme art', async () => {
    setAuthToken('qv_t');
    localStorage.setItem('quorvell_theme', 'cozy');
    stubEngine(engineRoutes());
    renderApp();
    expect(await screen.findByRole('img', { name: 'Daemon Online' })).toBeInTheDocument();
    expect(await screen.findByRole('button', { name: /2 待审批/ })).toBeInTheDocument();
    act(() => FakeWebSocket.last().open());
    expect(screen.getByText('实时同步')).toBeInTheDocument();
    expect(screen.getByText('SQLite: ok')).toBeInTheDocument();
    expect(screen.getByText('Obsidian 监听: 运行中 (12)')).toBeInTheDocument();
    expect([...document.querySelectorAll('img')].map((img) => img.getAttribute('src'))).toEqual([
      '/themes/cozy-left.jpg',
      '/themes/cozy-right.jpg',
    ]);
  });

  it('treats a failed health request as offline', async () => {
    setAuthToken('qv_t');
    stubEngine(engineRoutes({ 'GET /api/v1/health': () => { throw new Error('down'); } }));
    renderApp();
    expect(await screen.findByRole('img', { name: 'Daemon Offline' })).toBeInTheDocument();
    expect(screen.getByText('SQLite: disconnected')).toBeInTheDocument();
    expect(screen.getByText('Obsidian 监听: 未启动 (0)')).toBeInTheDocument();
  });

  it('hands each section only its props', async () => {
    const user = userEvent.setup();
    setAuthToken('qv_t');
    stubEngine(engineRoutes());
    renderApp();
    const nav = await screen.findByRole('navigation', { name: 'Quorvell' });
    expect(screen.getByText('props onNavigate,onSelectInspect,refreshSignal')).toBeInTheDocument();
    await user.click(within(nav).getByRole('button', { name: '系统设置' }));
    expect(screen.getByText('props health,onTokenChanged')).toBeInTheDocument();
    await user.click(within(nav).getByRole('button', { name: '工具箱' }));
    expect(screen.getByText('props')).toBeInTheDocument();
  });
});

describe('navigation and the inspector', () => {
  it('shows the inspected item, hands navigation targets on, and hides the inspector in chat', async () => {
    const user = userEvent.setup();
    setAuthToken('qv_t');
    stubEngine(engineRoutes());
    renderApp();
    const inspector = await screen.findByRole('complementary', { name: '上下文侧栏 (Inspector)' });
    expect(within(inspector).getByText('点击收件箱或待办条目，在此查看详情与关联上下文。')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'inspect' }));
    expect(within(inspector).getByText('today item')).toBeInTheDocument();
    expect(within(inspector).getByText(/line 1\s+line 2/).textContent).toBe('line 1\nline 2');

    await user.click(screen.getByRole('button', { name: 'open note' }));
    expect(within(screen.getByRole('region', { name: 'section obsidian' })).getByText('doc doc-9')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'open chat' }));
    expect(within(screen.getByRole('region', { name: 'section chat' })).getByText('conversation conv-3')).toBeInTheDocument();
    expect(screen.queryByRole('complementary', { name: '上下文侧栏 (Inspector)' })).not.toBeInTheDocument();
    // A target stays set until replaced.
    await user.click(within(screen.getByRole('navigation', { name: 'Quorvell' })).getByRole('button', { name: 'Obsidian 笔记' }));
    expect(screen.getByText('doc doc-9')).toBeInTheDocument();
  });
});

describe('live events', () => {
  async function connectedApp() {
    setAuthToken('qv_t');
    stubEngine(engineRoutes());
    renderApp();
    await screen.findByRole('region', { name: 'section today' });
    await waitFor(() => expect(FakeWebSocket.opened.length).toBeGreaterThan(0));
    const socket = FakeWebSocket.last();
    act(() => socket.open());
    return socket;
  }

  const notify = (title: string) =>
    JSON.stringify({ event: 'notification.dispatch', payload: { title, body: `${title} body` } });

  it('keeps the four newest toasts, each for 8 s from its arrival', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const socket = await connectedApp();
    act(() => {
      for (const n of [1, 2, 3, 4, 5]) {
        socket.receive(notify(`提醒 ${n}`));
        vi.advanceTimersByTime(1000);
      }
    });
    const titles = () => screen.queryAllByRole('status').map((toast) => toast.getAttribute('aria-label'));
    expect(titles()).toEqual(['提醒 2', '提醒 3', '提醒 4', '提醒 5']);
    // Toast 2 arrived at 1 s and it is now 5 s: it goes at 9 s, toast 3 at 10 s.
    act(() => vi.advanceTimersByTime(3999));
    expect(titles()).toEqual(['提醒 2', '提醒 3', '提醒 4', '提醒 5']);
    act(() => vi.advanceTimersByTime(1));
    expect(titles()).toEqual(['提醒 3', '提醒 4', '提醒 5']);
    act(() => vi.advanceTimersByTime(3000));
    expect(titles()).toEqual([]);
  });

  it('shows an empty notification as "Quorvell" without body or refresh, and closes on ✕', async () => {
    const user = userEvent.setup();
    const socket = await connectedApp();
    act(() => socket.receive(JSON.stringify({ event: 'notification.dispatch', payload: {} })));
    const toast = screen.getByRole('status', { name: 'Quorvell' });
    expect(toast.textContent).toBe('Quorvell✕');
    expect(screen.getByText('refresh 0')).toBeInTheDocument();
    await user.click(within(toast).getByRole('button', { name: '✕' }));
    expect(screen.queryByRole('status', { name: 'Quorvell' })).not.toBeInTheDocument();
  });

  it.each([
    ['todo.created', 1],
    ['study.updated', 1],
    ['notification.dispatch', 0],
    ['todos.created', 0],
    ['system.tick', 0],
  ])('%s bumps the refresh signal %i time(s)', async (name, bumps) => {
    const socket = await connectedApp();
    act(() => socket.receive(JSON.stringify({ event: name, payload: { id: 'x' } })));
    expect(screen.getByText(`refresh ${bumps}`)).toBeInTheDocument();
  });

  it('inside the shell sends the notification natively too', async () => {
    const bridge = installFakeBridge({
      get_desktop_connection_config: () => ({ mode: 'local', daemon_running: true }),
      read_local_auth_token: () => 'qv_t',
      send_native_notification: () => {
        throw new Error('no notification service');
      },
    });
    const socket = await connectedApp();
    act(() => socket.receive(notify('喝水')));
    expect(bridge.calls.at(-1)).toEqual({
      command: 'send_native_notification',
      args: { title: '喝水', body: '喝水 body' },
    });
    expect(await screen.findByRole('status', { name: '喝水' })).toBeInTheDocument();
  });
});
