import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../core/testing/render-app';
import { AgentsPage } from './agents-page';
import { CLEAN_DIFF, fakeAgentsEngine, provider, session } from './fake-agents-engine';

afterEach(() => {
  vi.unstubAllGlobals();
});

function renderPage(refreshSignal = 0) {
  const view = renderWithProviders(<AgentsPage refreshSignal={refreshSignal} />);
  return { ...view, user: userEvent.setup() };
}

const messageLine = () => screen.getByRole('status');
const sessionButton = (title: string) => screen.getByRole('button', { name: new RegExp(`^Task ${title}`) });
const instructionField = () => screen.getByRole('textbox', { name: /^下发指令至/ });

describe('AgentsPage loading and selection', () => {
  it('says it is loading until the first load ends, then selects the first session', async () => {
    let release = () => {};
    const engine = fakeAgentsEngine({
      sessions: [session('s1', 'done'), session('s2')],
      logs: { s1: [{ id: 1, event_type: 'reply', created_at: '2026-12-14T09:30:05+08:00', summary: 'ok' }] },
      listProviders: () => new Promise((done) => (release = () => done([provider('codex', true)]))),
    });
    renderPage();
    expect(screen.getByText('加载中…')).toBeInTheDocument();
    act(() => release());
    expect(await screen.findByText('2026-12-14 09:30:05')).toBeInTheDocument();
    expect(screen.queryByText('加载中…')).not.toBeInTheDocument();
    expect(sessionButton('s1')).toHaveAttribute('aria-current', 'true');
    expect(engine.requests.some((r) => r.url.endsWith('/s2/logs'))).toBe(false);
  });

  it('shows an empty list and the hint when there are no sessions', async () => {
    fakeAgentsEngine();
    renderPage();
    expect(await screen.findByText('暂无编码 Agent 会话')).toBeInTheDocument();
    expect(screen.getByText('从左侧选择或新建一个开发 Agent 会话开始调度')).toBeInTheDocument();
  });

  it('deletes without selecting, and selects the first again after the selected one goes', async () => {
    const engine = fakeAgentsEngine({ sessions: [session('s1'), session('s2'), session('s3')] });
    const { user } = renderPage();
    await screen.findByRole('heading', { name: '下发指令至 codex' });
    const cardOf = (id: string) => sessionButton(id).closest('li')!;
    await user.click(within(cardOf('s2')).getByRole('button', { name: '删除会话' }));
    await waitFor(() => expect(screen.queryByRole('button', { name: /^Task s2/ })).toBeNull());
    expect(sessionButton('s1')).toHaveAttribute('aria-current', 'true');
    expect(engine.requests.some((r) => r.url.endsWith('/s2/logs'))).toBe(false);

    await user.click(within(cardOf('s1')).getByRole('button', { name: '删除会话' }));
    await waitFor(() => expect(sessionButton('s3')).toHaveAttribute('aria-current', 'true'));
  });

  it('reloads sessions and the detail when the refresh signal changes', async () => {
    const engine = fakeAgentsEngine({ sessions: [session('s1', 'running')] });
    const { rerender } = renderPage(1);
    await screen.findByText('running');
    engine.state.sessions = [session('s1', 'done')];
    engine.state.logs.s1 = [{ id: 9, event_type: 'reply', created_at: '2026-12-14T10:00:00', detail: { reply: 'All done' } }];
    rerender(<AgentsPage refreshSignal={2} />);
    expect(await screen.findByText('All done')).toBeInTheDocument();
    expect(screen.getByText('done')).toBeInTheDocument();
  });

  it('shows a load failure in the message line', async () => {
    fakeAgentsEngine({
      listProviders: () => {
        throw new Error('引擎忙');
      },
    });
    renderPage();
    await waitFor(() => expect(messageLine()).toHaveTextContent('引擎忙'));
  });
});

describe('AgentsPage detail', () => {
  it('shows log entries as plain text: reply or summary, error tails cut to the last 8 lines', async () => {
    const tail = Array.from({ length: 10 }, (_, i) => `line ${i + 1}`);
    fakeAgentsEngine({
      sessions: [session('s1', 'failed')],
      logs: {
        s1: [
          { id: 3, event_type: 'error', created_at: '2026-12-14T09:31:00', summary: 'exit 1', detail: { tail } },
          { id: 2, event_type: 'reply', created_at: '2026-12-14T09:30:30', summary: 'summary shown', detail: { reply: '  \n ' } },
          { id: 1, event_type: 'reply', created_at: '2026-12-14T09:30:00', summary: 's', detail: { reply: '<b>bold</b> **md**' } },
        ],
      },
    });
    renderPage();
    const log = await screen.findByRole('region', { name: '操作审计与执行输出 (3)' });
    const entries = within(log).getAllByRole('listitem');
    expect(entries.map((entry) => entry.firstElementChild?.firstElementChild?.textContent)).toEqual(['error', 'reply', 'reply']);
    const shownTail = within(entries[0]!).getByText(/line 3/).textContent!.split('\n');
    expect(shownTail).toEqual(tail.slice(2));
    expect(within(entries[1]!).getByText('summary shown')).toBeInTheDocument();
    expect(within(entries[2]!).getByText('<b>bold</b> **md**')).toBeInTheDocument();
    expect(log.querySelector('b, strong')).toBeNull();
  });

  it('shows the log even when the diff fails, and says when a folder is no repository', async () => {
    const engine = fakeAgentsEngine({
      sessions: [session('s1'), session('s2')],
      logs: { s1: [{ id: 1, event_type: 'warning', created_at: '2026-12-14T09:00:00', summary: 'git timed out' }] },
      handlers: {
        diff: (s) => {
          if (s.id === 's1') throw new Error('git timed out');
          return { is_git_repo: false, changed_files: [], unified_diff: '' };
        },
      },
    });
    const { user } = renderPage();
    expect(await screen.findByText('git timed out')).toBeInTheDocument();
    expect(screen.queryByText('当前目录不是 Git 仓库')).toBeNull();
    await user.click(sessionButton('s2'));
    expect(await screen.findByText('当前目录不是 Git 仓库')).toBeInTheDocument();
    expect(screen.getByText('暂无审计记录')).toBeInTheDocument();
    engine.state.handlers = {};
    await user.click(sessionButton('s1'));
    expect(await screen.findByText('工作区干净，暂无未提交改动')).toBeInTheDocument();
  });

  it('shows the approval box only with a held instruction, and its rule chips', async () => {
    fakeAgentsEngine({
      sessions: [
        session('s1', 'waiting_approval', { pending_approval: { prompt: 'rm -rf build', risk_flags: ['rm_recursive_force'] } }),
        session('s2', 'waiting_approval'),
      ],
    });
    const { user } = renderPage();
    const box = await screen.findByRole('region', { name: '高危操作审批网关 · 等待确认' });
    expect(within(box).getByText('rm -rf build')).toBeInTheDocument();
    expect(within(box).getByText('规则命中: rm_recursive_force')).toBeInTheDocument();
    await user.click(sessionButton('s2'));
    await screen.findByRole('heading', { name: '下发指令至 codex' });
    expect(screen.queryByRole('region', { name: '高危操作审批网关 · 等待确认' })).toBeNull();
  });

  it.each([
    ['idle', false],
    ['running', true],
    ['waiting_approval', true],
    ['done', false],
    ['failed', false],
  ])('enables Stop while %s: %s', async (status, enabled) => {
    fakeAgentsEngine({ sessions: [session('s1', status)] });
    renderPage();
    const stop = await screen.findByRole('button', { name: 'Stop' });
    expect(stop.hasAttribute('disabled')).toBe(!enabled);
  });

  it('says so when a stop fails, and reloads to show what is really running', async () => {
    const engine = fakeAgentsEngine({
      sessions: [session('s1', 'running')],
      handlers: {
        stop: () => {
          throw new Error('进程未能结束');
        },
      },
    });
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: 'Stop' }));
    await waitFor(() => expect(messageLine()).toHaveTextContent('进程未能结束'));
    const sessionLoads = () => engine.requests.filter((r) => r.url.endsWith('/api/v1/agents/sessions')).length;
    const before = sessionLoads();
    engine.state.handlers = {};
    await user.click(screen.getByRole('button', { name: 'Stop' }));
    await waitFor(() => expect(sessionLoads()).toBeGreaterThan(before));
    expect(messageLine().textContent).toBe('');
    expect(engine.bodiesTo('s1', 'stop')).toHaveLength(2);
  });
});

describe('AgentsPage actions', () => {
  it('creates a session with an unavailable agent after warning, keeping the folder', async () => {
    const engine = fakeAgentsEngine({
      providers: [provider('codex', true), provider('opencode', false, { display_name: 'OpenCode', missing_items: ['opencode', 'Node.js 18+'] })],
    });
    const { user } = renderPage();
    await screen.findByText('暂无编码 Agent 会话');
    await user.selectOptions(screen.getByRole('combobox', { name: 'Agent' }), 'opencode');
    expect(screen.getByText('当前选择的「OpenCode」尚未检测到可用命令行（opencode；Node.js 18+）。')).toBeInTheDocument();
    const create = screen.getByRole('button', { name: '新建会话' });
    const title = screen.getByRole('textbox', { name: /^任务标题/ });
    const folder = screen.getByRole('textbox', { name: /^目标本地 Git 仓库/ });
    await user.type(title, '  Fix login ');
    expect(create).toBeDisabled();
    await user.type(folder, ' /srv/repo ');
    await user.click(create);
    await waitFor(() =>
      expect(screen.getByRole('button', { name: /^Fix login/ })).toHaveAttribute('aria-current', 'true'),
    );
    expect(JSON.parse(String(engine.requests.find((r) => r.method === 'POST')!.body))).toEqual({
      provider: 'opencode',
      title: 'Fix login',
      workspace_path: '/srv/repo',
    });
    expect(title).toHaveValue('');
    expect(folder).toHaveValue(' /srv/repo ');
  });

  it('keeps the title when creating fails and shows why', async () => {
    fakeAgentsEngine({ providers: [provider('antigravity', false)] });
    vi.stubGlobal('fetch', vi.fn(async () => new Response(JSON.stringify({ detail: 'workspace_path must be absolute' }), { status: 400 })));
    const { user } = renderPage();
    await user.type(screen.getByRole('textbox', { name: /^任务标题/ }), 'T');
    await user.type(screen.getByRole('textbox', { name: /^目标本地 Git 仓库/ }), 'repo');
    await user.click(screen.getByRole('button', { name: '新建会话' }));
    await waitFor(() => expect(messageLine()).toHaveTextContent('workspace_path must be absolute'));
    expect(screen.getByRole('textbox', { name: /^任务标题/ })).toHaveValue('T');
  });

  it('sends with Ctrl+Enter and clears the instruction only once the engine took it', async () => {
    const engine = fakeAgentsEngine({
      sessions: [session('s1', 'done')],
      handlers: {
        prompt: () => {
          throw new Error('another run works in this folder');
        },
      },
    });
    const { user } = renderPage();
    const field = await screen.findByRole('textbox', { name: /^下发指令至/ });
    expect(screen.getByRole('button', { name: '派发指令' })).toBeDisabled();
    await user.type(field, '  add tests ');
    await user.click(screen.getByRole('checkbox', { name: '强制人工二次审批' }));
    fireEvent.keyDown(field, { key: 'Enter', ctrlKey: true });
    await waitFor(() => expect(messageLine()).toHaveTextContent('another run works in this folder'));
    expect(field).toHaveValue('  add tests ');

    engine.state.handlers = {};
    fireEvent.keyDown(field, { key: 'Enter', metaKey: true });
    await waitFor(() => expect(instructionField()).toHaveValue(''));
    expect(engine.bodiesTo('s1', 'prompt')).toEqual([
      { prompt: 'add tests', require_approval: true },
      { prompt: 'add tests', require_approval: true },
    ]);
    expect(messageLine().textContent).toBe('');
  });

  it('allows and denies, sending feedback only when there is some, keeping it after a failure', async () => {
    const held = { prompt: 'rm -rf build', risk_flags: ['rm_recursive_force'] };
    const engine = fakeAgentsEngine({ sessions: [session('s1', 'waiting_approval', { pending_approval: held })] });
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: 'Deny 拒绝' }));
    await waitFor(() => expect(messageLine()).toHaveTextContent('已拒绝该高危操作。'));

    const feedback = screen.getByRole('textbox', { name: '附带纠偏指引（可选）' });
    engine.state.handlers.approve = () => {
      throw new Error('Nothing is waiting for approval.');
    };
    await user.type(feedback, ' keep dist ');
    await user.click(screen.getByRole('button', { name: 'Allow 允许执行' }));
    await waitFor(() => expect(messageLine()).toHaveTextContent('Nothing is waiting for approval.'));
    expect(feedback).toHaveValue(' keep dist ');

    delete engine.state.handlers.approve;
    await user.click(screen.getByRole('button', { name: 'Allow 允许执行' }));
    await waitFor(() => expect(messageLine()).toHaveTextContent('已批准执行。'));
    expect(feedback).toHaveValue('');
    expect(engine.bodiesTo('s1', 'approve')).toEqual([
      { decision: 'deny' },
      { decision: 'allow', feedback: 'keep dist' },
      { decision: 'allow', feedback: 'keep dist' },
    ]);
  });

  it('commits the reviewed changes and reports the start of git output', async () => {
    const output = `[main 1a2b3c4] ${'x'.repeat(200)}`;
    const engine = fakeAgentsEngine({
      sessions: [session('s1', 'done')],
      diffs: {
        s1: {
          ...CLEAN_DIFF,
          branch: 'feature/login',
          changed_files: ['src/<app>.ts'],
          unified_diff: '--- a/src/<app>.ts\n+++ b/src/<app>.ts\n@@ -1 +1 @@\n-old\n+<script>new</script>',
        },
      },
      handlers: { commit: () => ({ output }) },
    });
    const { user } = renderPage();
    const reviewer = await screen.findByRole('region', { name: 'Git Diff 审阅器' });
    expect(await within(reviewer).findByText('feature/login')).toBeInTheDocument();
    expect(within(reviewer).getByRole('list', { name: 'changed files' })).toHaveTextContent('src/<app>.ts');
    expect(within(reviewer).getByText('+<script>new</script>')).toBeInTheDocument();
    const commit = within(reviewer).getByRole('button', { name: '一键 Commit' });
    expect(commit).toBeDisabled();
    await user.type(within(reviewer).getByRole('textbox'), ' Login fix ');
    await user.click(commit);
    await waitFor(() => expect(messageLine()).toHaveTextContent(`Git Commit 成功：${output.slice(0, 120)}`));
    expect(messageLine().textContent).toBe(`Git Commit 成功：${output.slice(0, 120)}`);
    expect(engine.bodiesTo('s1', 'commit')).toEqual([{ message: 'Login fix' }]);
  });

  it('exports the report and shows where it went', async () => {
    fakeAgentsEngine({ sessions: [session('s1', 'done')] });
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: '导出报告到 Obsidian' }));
    await waitFor(() => expect(messageLine()).toHaveTextContent('任务报告已导出至 Obsidian: Quorvell/Agents/s1.md'));
  });

  it('reports the check with the number of agents found', async () => {
    const engine = fakeAgentsEngine({ providers: [provider('codex', false)] });
    const { user } = renderPage();
    await screen.findByRole('button', { name: 'codex · 未接入' });
    engine.state.providers = [provider('antigravity', false), provider('codex', true), provider('codebuddy', true), provider('opencode', false)];
    await user.click(screen.getByRole('button', { name: '检测' }));
    await waitFor(() => expect(messageLine()).toHaveTextContent('环境检测完成：当前 2/4 个开发 Agent CLI 可用。'));
    expect(screen.getByRole('button', { name: 'codex · 已就绪' })).toBeInTheDocument();
  });
});
