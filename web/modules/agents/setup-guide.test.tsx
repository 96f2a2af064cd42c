import { act, fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../core/testing/render-app';
import { AgentsPage } from './agents-page';
import { fakeAgentsEngine, provider } from './fake-agents-engine';
import { COPIED_FEEDBACK_MS } from './agent-choices';

const CODEX = provider('codex', false, {
  version: null,
  docs_url: 'https://developers.example/codex',
  missing_items: ['codex'],
  prerequisites: [
    { name: 'Git', installed: true, detail: 'git version 2.39.5' },
    { name: 'Node.js 18+', installed: false, detail: 'node not found' },
  ],
  install_command: 'npm install -g @openai/codex',
  auth_command: 'codex login',
  check_command: null,
  setup_steps: ['Install it', 'Sign in'],
  notes: 'Runs in a sandbox.',
});
const OPENCODE = provider('opencode', true, {
  display_name: 'OpenCode',
  version: '0.3.1',
  binary_path: '/home/me/.local/bin/opencode',
  check_command: 'opencode --version',
});

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
});

afterEach(() => {
  delete (document as Partial<Document>).execCommand;
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

/** Renders the page; `clipboard` replaces the one user-event installs (null: none at all). */
async function openPage(clipboard: Partial<Clipboard> | null | 'default' = 'default') {
  fakeAgentsEngine({ providers: [CODEX, OPENCODE] });
  renderWithProviders(<AgentsPage refreshSignal={0} />);
  const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
  if (clipboard !== 'default') {
    Object.defineProperty(navigator, 'clipboard', { value: clipboard ?? undefined, configurable: true });
  }
  await screen.findByRole('button', { name: 'codex · 未接入' });
  return user;
}

const guide = (name: string) => screen.queryByRole('region', { name });

describe('SetupGuide', () => {
  it('opens from a chip, closes from the same chip, switches to another and closes on Escape', async () => {
    const user = await openPage();
    const codexChip = screen.getByRole('button', { name: 'codex · 未接入' });
    await user.click(codexChip);
    expect(guide('Codex CLI')).toBeInTheDocument();
    expect(codexChip).toHaveAttribute('aria-expanded', 'true');
    await user.click(codexChip);
    expect(guide('Codex CLI')).toBeNull();

    await user.click(codexChip);
    await user.click(screen.getByRole('button', { name: 'opencode · 已就绪' }));
    expect(guide('Codex CLI')).toBeNull();
    const open = guide('OpenCode')!;
    expect(within(open).getByText('已就绪')).toBeInTheDocument();
    expect(within(open).getByText('0.3.1')).toBeInTheDocument();
    expect(within(open).getByText('/home/me/.local/bin/opencode')).toBeInTheDocument();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(guide('OpenCode')).toBeNull();
  });

  it('shows what is missing, the prerequisites, only the commands that are set, and the steps', async () => {
    const user = await openPage();
    await user.click(screen.getByRole('button', { name: 'codex · 未接入' }));
    const open = guide('Codex CLI')!;
    expect(within(open).getByText('缺少命令行或前置环境')).toBeInTheDocument();
    expect(within(open).getByText('检测到缺失的软件或命令行：')).toBeInTheDocument();
    expect(within(open).getByRole('img', { name: '未安装' }).closest('li')).toHaveTextContent('Node.js 18+node not found');
    expect(within(open).getByRole('img', { name: '已安装' }).closest('li')).toHaveTextContent('Git');
    expect(within(open).getAllByRole('button', { name: /^复制/ }).map((b) => b.getAttribute('aria-label'))).toEqual([
      '复制 1. 安装命令',
      '复制 2. 登录鉴权',
    ]);
    expect(within(open).queryByText('检测路径：')).toBeNull();
    expect(within(open).getByText('接入步骤说明：').nextElementSibling).toHaveTextContent('Install itSign in');
    expect(within(open).getByText('Runs in a sandbox.')).toBeInTheDocument();
  });

  it('picks the guide agent for the next session and closes', async () => {
    const user = await openPage();
    await user.click(screen.getByRole('button', { name: 'opencode · 已就绪' }));
    await user.click(screen.getByRole('button', { name: '选用 OpenCode 新建会话' }));
    expect(guide('OpenCode')).toBeNull();
    expect(screen.getByRole('combobox', { name: 'Agent' })).toHaveValue('opencode');
  });

  it('offers the guide of a chosen agent that is not installed', async () => {
    const user = await openPage();
    await user.selectOptions(screen.getByRole('combobox', { name: 'Agent' }), 'codex');
    expect(screen.getByText('当前选择的「Codex CLI」尚未检测到可用命令行（codex）。')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '查看安装与接入方法' }));
    expect(guide('Codex CLI')).toBeInTheDocument();
  });
});

describe('Copying a command', () => {
  it('reads Copied for 1,800 ms, and a second copy moves the mark and restarts the time', async () => {
    const writeText = vi.fn(async () => {});
    const user = await openPage({ writeText });
    await user.click(screen.getByRole('button', { name: 'codex · 未接入' }));
    // From here the clock moves only when told: slow queries must not count as time passing.
    vi.useRealTimers();
    vi.useFakeTimers();
    const copyButton = (name: string) => screen.getByRole('button', { name });
    fireEvent.click(copyButton('复制 1. 安装命令'));
    await act(async () => {});
    expect(writeText).toHaveBeenCalledWith('npm install -g @openai/codex');
    expect(copyButton('已复制 1. 安装命令')).toBeInTheDocument();

    act(() => vi.advanceTimersByTime(1000));
    fireEvent.click(copyButton('复制 2. 登录鉴权'));
    await act(async () => {});
    expect(screen.getByRole('button', { name: '复制 1. 安装命令' })).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(COPIED_FEEDBACK_MS - 1));
    expect(screen.getByRole('button', { name: '已复制 2. 登录鉴权' })).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole('button', { name: '复制 2. 登录鉴权' })).toBeInTheDocument();
  });

  it.each([
    ['refuses', { writeText: async () => Promise.reject(new Error('NotAllowedError')) }],
    ['is missing', null],
  ])('falls back to the copy command when the clipboard %s', async (_, clipboard) => {
    // jsdom has no copy command: this one stands in for the browser's.
    const execCommand = vi.fn(() => true);
    Object.defineProperty(document, 'execCommand', { value: execCommand, configurable: true });
    const user = await openPage(clipboard);
    await user.click(screen.getByRole('button', { name: 'opencode · 已就绪' }));
    await user.click(screen.getByRole('button', { name: '复制 3. 验证命令' }));
    expect(execCommand).toHaveBeenCalledWith('copy');
    expect(await screen.findByRole('button', { name: '已复制 3. 验证命令' })).toBeInTheDocument();

    execCommand.mockReturnValue(false);
    await user.click(screen.getByRole('button', { name: '已复制 3. 验证命令' }));
    expect(await screen.findByText('复制失败，请手动选中命令复制。')).toBeInTheDocument();
    expect(document.querySelectorAll('textarea')).toHaveLength(0);
  });
});
