import { act, fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { requestsTo, stubEngine } from '../testing/fake-engine';
import type { RecordedRequest } from '../testing/fake-fetch';
import { renderWithProviders } from '../testing/render-app';
import { CommandPalette } from './command-palette';
import { SEARCH_DEBOUNCE_MS } from './use-palette-search';

const RESULT = {
  todos: [{ id: 't1', title: '交季度报税', snippet: '周五前' }],
  obsidian_docs: [{ id: 'd7', title: '读书笔记', snippet: '第三章' }],
  inbox: [{ id: 'i1', title: '一条闪念', snippet: 'hidden inbox snippet' }],
  invest_assets: [],
  biz_projects: [],
  biz_contacts: [{ id: 'c1', title: '张三' }],
  software_items: [],
  agent_sessions: [],
};

let requests: RecordedRequest[];
let answer: () => unknown;

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  answer = () => RESULT;
  requests = stubEngine({ 'GET /api/v1/search': () => answer() });
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function openPalette() {
  const onClose = vi.fn();
  const onNavigate = vi.fn();
  renderWithProviders(<CommandPalette onClose={onClose} onNavigate={onNavigate} />);
  const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
  return { onClose, onNavigate, user, input: screen.getByRole('textbox', { name: /^(搜索|Search)$/ }) };
}

const searches = () => requestsTo(requests, 'GET', '/api/v1/search').map((r) => r.url);

describe('CommandPalette', () => {
  it('offers the sixteen quick jumps with a focused input', async () => {
    const { onClose, onNavigate, user, input } = openPalette();
    expect(input).toHaveFocus();
    const jumps = within(screen.getByRole('region', { name: '快捷跳转' })).getAllByRole('button');
    expect(jumps).toHaveLength(16);
    expect(jumps[0]).toHaveTextContent('前往今日驾驶舱（晨报与复盘）');
    await user.click(screen.getByRole('button', { name: '前往全局收件箱' }));
    expect(onNavigate).toHaveBeenCalledWith('inbox', undefined);
    expect(onClose).toHaveBeenCalled();
  });

  it('searches only 120 ms after the last keystroke', () => {
    // Plain fake timers and synchronous events: no real time may pass between the steps.
    vi.useRealTimers();
    vi.useFakeTimers();
    const { input } = openPalette();
    for (const value of ['a', 'ab']) {
      fireEvent.change(input, { target: { value } });
      act(() => vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS - 1));
    }
    fireEvent.change(input, { target: { value: 'abc' } });
    expect(screen.getByText('搜索中...')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS - 1));
    expect(searches()).toEqual([]);
    act(() => vi.advanceTimersByTime(1));
    expect(searches()).toEqual(['/api/v1/search?q=abc&scope=all']);
    act(() => vi.advanceTimersByTime(1000));
    expect(searches()).toHaveLength(1);
  });

  it('sends one trimmed search for keystrokes typed within 120 ms', async () => {
    const { input } = openPalette();
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime, delay: 30 });
    await user.type(input, '  报税 ');
    act(() => vi.advanceTimersByTime(1000));
    expect(searches()).toEqual([`/api/v1/search?q=${encodeURIComponent('报税')}&scope=all`]);
  });

  it('groups results in order with counts and opens the right section', async () => {
    const { onNavigate, user, input } = openPalette();
    await user.type(input, 'x');
    act(() => vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS));
    await screen.findByRole('region', { name: 'Todos' });
    const headings = screen.getAllByRole('heading').map((h) => h.textContent);
    expect(headings).toEqual(['Todos (1)', 'Obsidian 笔记 (1)', '收件箱 (1)', '人脉 CRM (1)']);
    expect(screen.getByText('周五前')).toBeInTheDocument();
    expect(screen.queryByText('hidden inbox snippet')).not.toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: /读书笔记/ }));
    expect(onNavigate).toHaveBeenCalledWith('obsidian', { docId: 'd7' });
  });

  it('keeps the previous results when a search fails, and says when nothing matched', async () => {
    const { user, input } = openPalette();
    await user.type(input, 'a');
    act(() => vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS));
    await screen.findByRole('region', { name: 'Todos' });
    answer = () => {
      throw new Error('engine busy');
    };
    await user.type(input, 'b');
    act(() => vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS));
    await act(async () => {});
    expect(searches()).toHaveLength(2);
    expect(screen.getByRole('region', { name: 'Todos' })).toBeInTheDocument();
    answer = () => ({});
    await user.type(input, ' c');
    act(() => vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS));
    expect(await screen.findByText('未找到与 “ab c” 匹配的内容')).toBeInTheDocument();
  });

  it('closes on Escape and on the backdrop, not on a click inside', async () => {
    const { onClose, user } = openPalette();
    await user.click(screen.getByRole('dialog'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
    await user.click(screen.getByRole('dialog').parentElement!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe('CommandPalette in English', () => {
  it('reports no results with the raw query in straight quotes', async () => {
    localStorage.setItem('quorvell_locale', 'en-US');
    answer = () => ({ todos: [] });
    const { user, input } = openPalette();
    await user.type(input, ' 报税 x');
    act(() => vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS));
    expect(await screen.findByText('No results found for " 报税 x"')).toBeInTheDocument();
  });
});
