import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setAuthToken } from '../api/connection-store';
import { HEALTHY, requestsTo, stubEngine } from '../testing/fake-engine';
import { FakeWebSocket } from '../testing/fake-web-socket';
import { renderApp } from '../testing/render-app';

beforeEach(() => {
  FakeWebSocket.install();
  setAuthToken('qv_t');
});

afterEach(() => {
  vi.unstubAllGlobals();
  window.innerWidth = 1024;
  window.history.replaceState(null, '', '/');
});

function engine(health = HEALTHY) {
  return stubEngine({
    'GET /api/v1/health': () => health,
    'GET /api/v1/settings': () => ({ ui_locale: 'en-US', ui_theme: 'light' }),
    'GET /api/v1/agents/sessions': () => [{ status: 'waiting_approval' }],
    'PATCH /api/v1/settings/preferences': () => ({}),
  });
}

describe('adopting the engine preferences', () => {
  it('applies the engine locale and theme when none is stored, without writing back', async () => {
    const requests = engine();
    renderApp();
    await waitFor(() => expect(document.documentElement.dataset.theme).toBe('light'));
    expect(localStorage.getItem('quorvell_locale')).toBe('en-US');
    expect(await screen.findByRole('button', { name: 'Today Cockpit' })).toBeInTheDocument();
    expect(requestsTo(requests, 'PATCH', '/api/v1/settings/preferences')).toHaveLength(0);
  });

  it('keeps the locale and theme stored in this browser', async () => {
    localStorage.setItem('quorvell_locale', 'zh-TW');
    localStorage.setItem('quorvell_theme', 'cozy');
    const requests = engine();
    renderApp();
    expect(await screen.findByRole('button', { name: '今日駕駛艙' })).toBeInTheDocument();
    await waitFor(() => expect(requestsTo(requests, 'GET', '/api/v1/settings').length).toBeGreaterThan(0));
    expect(document.documentElement.dataset.theme).toBe('cozy');
    expect(screen.queryByRole('button', { name: 'Today Cockpit' })).not.toBeInTheDocument();
  });
});

describe('the notes application banner', () => {
  it.each([
    ['installed', { ...HEALTHY, obsidian_app_installed: true }, null, false],
    ['unknown', { ...HEALTHY, obsidian_app_installed: undefined }, null, false],
    ['missing', { ...HEALTHY, obsidian_app_installed: false }, null, true],
    ['missing but dismissed', { ...HEALTHY, obsidian_app_installed: false }, '1', false],
  ])('with the app %s', async (_, health, dismissed, shown) => {
    localStorage.setItem('quorvell_locale', 'zh-CN');
    if (dismissed) localStorage.setItem('quorvell_obsidian_install_dismissed_v1', dismissed);
    engine(health as typeof HEALTHY);
    renderApp();
    await screen.findByRole('img', { name: 'Daemon Online' });
    const heading = screen.queryByText('未检测到本机安装 Obsidian，建议安装以解锁完整知识库体验');
    expect(heading !== null).toBe(shown);
  });

  it('is dismissed for good and opens settings from its configure button', async () => {
    const user = userEvent.setup();
    localStorage.setItem('quorvell_locale', 'zh-CN');
    engine({ ...HEALTHY, obsidian_app_installed: false, obsidian_download_url: '' });
    renderApp();
    expect(await screen.findByText('https://obsidian.md/download')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '配置 Vault 目录' }));
    expect(screen.getByRole('region', { name: 'section settings' })).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '关闭提示' }));
    expect(screen.queryByText('https://obsidian.md/download')).not.toBeInTheDocument();
    expect(localStorage.getItem('quorvell_obsidian_install_dismissed_v1')).toBe('1');
  });
});

describe('the narrow layout', () => {
  it('shows chips, bottom bar and the capture button except on chat', async () => {
    const user = userEvent.setup();
    localStorage.setItem('quorvell_locale', 'zh-CN');
    window.innerWidth = 390;
    engine();
    renderApp();
    const capture = await screen.findByRole('button', { name: 'Quick Capture' });
    const chips = within(screen.getByRole('navigation', { name: '更多模块' })).getAllByRole('button');
    expect(chips.map((chip) => chip.textContent)).toEqual([
      'K12 辅导', '大模型', '工具箱', '投资', '商业', '账本', '待办', '提醒', '笔记', '设置', '关于',
    ]);
    await user.click(capture);
    expect(screen.getByRole('region', { name: 'section inbox' })).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '对话' }));
    expect(screen.queryByRole('button', { name: 'Quick Capture' })).not.toBeInTheDocument();
    expect(await screen.findByText('1')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '界面语言' }));
    expect(screen.getByRole('button', { name: '對話' })).toBeInTheDocument();
  });
});
