import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse, stubFetch, type RecordedRequest } from '../../core/testing/fake-fetch';
import { renderWithProviders } from '../../core/testing/render-app';
import { fullBrief, todo } from './brief-fixture';
import type { DailyBrief } from './brief-types';
import { TodayPage } from './today-page';

afterEach(() => {
  vi.unstubAllGlobals();
});

type Route = (request: RecordedRequest) => Response | Promise<Response>;

/** Answers the brief with `brief()` unless `routes` answers "METHOD /path" itself. */
function fakeBriefEngine(brief: () => DailyBrief, routes: Record<string, Route> = {}) {
  return stubFetch((request) => {
    const path = new URL(request.url, 'http://page.test').pathname;
    const route = routes[`${request.method} ${path}`];
    if (route) return route(request);
    if (path === '/api/v1/brief/today') return jsonResponse(brief());
    return jsonResponse({ detail: `no route ${path}` }, 404);
  });
}

function renderPage(refreshSignal = 0) {
  const onNavigate = vi.fn();
  const onSelectInspect = vi.fn();
  const view = renderWithProviders(<TodayPage refreshSignal={refreshSignal} onNavigate={onNavigate} onSelectInspect={onSelectInspect} />);
  const rerender = (signal: number) =>
    view.rerender(<TodayPage refreshSignal={signal} onNavigate={onNavigate} onSelectInspect={onSelectInspect} />);
  return { onNavigate, onSelectInspect, rerender, user: userEvent.setup() };
}

const counter = (label: string) =>
  within(screen.getByRole('group', { name: '今日数据' })).getByRole('button', { name: new RegExp(`^${label}`) });
const panel = (name: string) => screen.getByRole('region', { name });
const notice = () => screen.getByRole('status');
const loaded = () => screen.findByRole('heading', { name: /今日驾驶舱 \(2026-12-14\)/ });

describe('TodayPage loading', () => {
  it('shows "Today" and zeros until the first answer, with refresh disabled, then the brief', async () => {
    let answer: (response: Response) => void = () => {};
    const requests = stubFetch(() => new Promise<Response>((done) => (answer = done)));
    renderPage();
    expect(screen.getByRole('heading', { name: /今日驾驶舱 \(Today\)/ })).toBeInTheDocument();
    expect(counter('今日重点 Todo')).toHaveTextContent('今日重点 Todo0全部未完成 0');
    expect(counter('开发 Agent')).toHaveTextContent('开发 Agent0运行中共 0 个近期会话');
    expect(screen.getByRole('button', { name: '刷新数据' })).toBeDisabled();
    expect(requests[0]!.url).toMatch(/\/api\/v1\/brief\/today\?refresh=true$/);

    await act(async () => answer(jsonResponse(fullBrief())));
    await loaded();
    expect(screen.getByRole('button', { name: '刷新数据' })).toBeEnabled();
  });

  it('keeps the shown brief when a refresh fails and says why in the status line', async () => {
    let failing = false;
    fakeBriefEngine(() => fullBrief(), {
      'GET /api/v1/brief/today': () => (failing ? jsonResponse({ detail: '引擎忙' }, 503) : jsonResponse(fullBrief())),
    });
    const { user } = renderPage();
    await loaded();
    failing = true;
    await user.click(screen.getByRole('button', { name: '刷新数据' }));
    await waitFor(() => expect(notice()).toHaveTextContent('引擎忙'));
    expect(counter('待分诊收件箱')).toHaveTextContent('待分诊收件箱4活跃提醒 2');
  });

  it('asks again when the refresh signal changes', async () => {
    let pending = 4;
    fakeBriefEngine(() => fullBrief({ stats: { pending_inbox: pending } }));
    const { rerender } = renderPage(1);
    await waitFor(() => expect(counter('待分诊收件箱')).toHaveTextContent('待分诊收件箱4'));
    pending = 5;
    rerender(2);
    await waitFor(() => expect(counter('待分诊收件箱')).toHaveTextContent('待分诊收件箱5'));
  });
});

describe('TodayPage counters', () => {
  it('shows each area’s counts, chips and usage, and opens its section', async () => {
    fakeBriefEngine(() => fullBrief());
    const { user, onNavigate } = renderPage();
    await loaded();
    expect(counter('今日重点 Todo')).toHaveTextContent('今日重点 Todo7全部未完成 23');
    expect(counter('K12 待复盘错题')).toHaveTextContent('K12 待复盘错题93 到期三年级 · 12 份资料');
    expect(counter('今日 AI 调用')).toHaveTextContent('今日 AI 调用1540%本月 1.23M tok');
    expect(within(counter('今日 AI 调用')).queryByRole('img', { name: '额度告警' })).toBeNull();
    expect(counter('活跃商业 / 跟进')).toHaveTextContent('活跃商业 / 跟进21 待跟进投研关注 6 标的');
    expect(counter('开发 Agent')).toHaveTextContent('开发 Agent1运行中共 3 个近期会话');

    for (const [label, target] of [
      ['今日重点 Todo', 'todos'],
      ['待分诊收件箱', 'inbox'],
      ['K12 待复盘错题', 'study'],
      ['今日 AI 调用', 'llm'],
      ['活跃商业 / 跟进', 'business'],
      ['开发 Agent', 'agents'],
    ] as const) {
      await user.click(counter(label));
      expect(onNavigate).toHaveBeenLastCalledWith(target);
    }
  });

  it('warns about the quota and waiting approvals, and hides chips of zero', async () => {
    fakeBriefEngine(() =>
      fullBrief({
        stats: { ai_quota_alert: true, ai_today_calls: 3, waiting_approvals: 2, study_due_mistakes: 0, due_followups: 0 },
        study_summary: null,
        ai_summary: null,
      }),
    );
    renderPage();
    await loaded();
    expect(within(counter('今日 AI 调用')).getByRole('img', { name: '额度告警' })).toBeInTheDocument();
    expect(counter('今日 AI 调用')).toHaveTextContent(/^今日 AI 调用3本月 0 tok$/);
    expect(counter('开发 Agent')).toHaveTextContent('开发 Agent0运行中2 项待审批');
    expect(counter('K12 待复盘错题')).toHaveTextContent(/^K12 待复盘错题0点击开启伴学$/);
    expect(counter('活跃商业 / 跟进')).toHaveTextContent(/^活跃商业 \/ 跟进0投研关注 0 标的$/);
  });
});

describe('TodayPage panels', () => {
  it('lists only the first six focus to-dos, four catalysts and two agent sessions', async () => {
    fakeBriefEngine(() => fullBrief());
    renderPage();
    await loaded();
    const todos = within(panel('今日高优 / 到期 Todo')).getAllByRole('checkbox');
    expect(todos.map((box) => box.getAttribute('aria-label'))).toEqual(['To-do t1', 'To-do t2', 'To-do t3', 'To-do t4', 'To-do t5', 'To-do t6']);
    expect(todos[0]!.closest('li')).toHaveTextContent('To-do t112-14P1');

    const catalysts = within(panel('投研降噪催化（高相关优先）')).getAllByRole('listitem');
    expect(catalysts.map((row) => row.textContent)).toEqual([
      '利空89分Catalyst 1Impact of one',
      '中性88分Catalyst 2',
      '利好87分Catalyst 3',
      '利空86分Catalyst 4',
    ]);
    const ai = panel('AI 引擎 · 近期对话 & Agent 动态');
    expect(within(ai).getByText('Session 1')).toBeInTheDocument();
    expect(within(ai).getByText('Session 2')).toBeInTheDocument();
    expect(within(ai).queryByText('Session 3')).toBeNull();
  });

  it('shows the model box with the month cost at the fallback rate and a bar held between 2 and 100', async () => {
    let pct = 0.5;
    fakeBriefEngine(() => fullBrief({ ai_summary: { ...fullBrief().morning_brief!.ai_summary!, budget_used_pct: pct, alert_triggered: pct > 100 } }));
    const { user } = renderPage();
    await loaded();
    const ai = panel('AI 引擎 · 近期对话 & Agent 动态');
    expect(ai).toHaveTextContent('DeepSeek · deepseek-chat本月 45.6K tok · ¥14.50');
    const bar = () => within(panel('AI 引擎 · 近期对话 & Agent 动态')).getByRole('meter', { name: '额度使用' });
    expect(bar().firstElementChild).toHaveStyle({ width: '2%' });
    expect(bar()).toHaveAttribute('aria-valuetext', '0.5%');

    pct = 130;
    await user.click(screen.getByRole('button', { name: '刷新数据' }));
    await waitFor(() => expect(bar()).toHaveAttribute('aria-valuetext', '130%'));
    expect(bar().firstElementChild).toHaveStyle({ width: '100%' });
    expect(bar().firstElementChild).toHaveClass('bg-amber-500');
  });

  it('shows due mistakes rather than quizzes, quizzes when none are due, and the set-up hint without a profile', async () => {
    let study = fullBrief().morning_brief!.study_summary;
    fakeBriefEngine(() => fullBrief({ study_summary: study }));
    const { user } = renderPage();
    await loaded();
    const rows = () => within(panel('K12 学习辅导 · 今日伴学')).queryAllByRole('button').filter((b) => b.textContent !== '学习辅导 →');
    expect(rows().map((row) => row.textContent)).toEqual([
      '数学 · 考点1 复盘 12-15题目1',
      '数学 · 考点2 复盘 12-15题目2',
      '数学 · 考点3 复盘 12-15题目3',
    ]);
    expect(panel('K12 学习辅导 · 今日伴学')).toHaveTextContent('薄弱考点:数学·分数 (3)');

    study = { ...study!, due_mistakes: [], recent_quizzes: [{ id: 'q1', title: 'Quiz one', status: 'completed', correct_count: 8, total_count: 10 }, { id: 'q2', title: 'Quiz two', status: 'grading', correct_count: 0, total_count: 5 }] };
    await user.click(screen.getByRole('button', { name: '刷新数据' }));
    await waitFor(() => expect(rows().map((row) => row.textContent)).toEqual(['Quiz one8/10 对', 'Quiz two5 题待批改']));

    study = null;
    await user.click(screen.getByRole('button', { name: '刷新数据' }));
    expect(await screen.findByRole('button', { name: '前往配置语数英资料库 →' })).toBeInTheDocument();
  });

  it('opens chats, agents and the inspector from their rows, and shows follow-ups, plans and projects', async () => {
    fakeBriefEngine(() => fullBrief());
    const { user, onNavigate, onSelectInspect } = renderPage();
    await loaded();
    await user.click(within(panel('AI 引擎 · 近期对话 & Agent 动态')).getByRole('button', { name: /Trip plan/ }));
    expect(onNavigate).toHaveBeenLastCalledWith('chat', { conversationId: 'c1' });
    await user.click(within(panel('AI 引擎 · 近期对话 & Agent 动态')).getByRole('button', { name: /Session 1/ }));
    expect(onNavigate).toHaveBeenLastCalledWith('agents');
    await user.click(screen.getByRole('button', { name: /Catalyst 1/ }));
    expect(onSelectInspect).toHaveBeenLastCalledWith({ title: 'Catalyst 1', body: 'Impact of one' });
    await user.click(screen.getByRole('button', { name: /Catalyst 2/ }));
    expect(onSelectInspect).toHaveBeenLastCalledWith({ title: 'Catalyst 2', body: 'Catalyst 2' });

    expect(panel('今日人脉跟进 & 待复盘交易计划')).toHaveTextContent(
      'Li Lei · ACME 跟进日 2026-12-14Send deck交易复盘：茅台 (600519) [LONG] 2026-12-14Value',
    );
    expect(panel('推进中的商业项目')).toHaveTextContent('Tea shopvalidating下一步：未填写 ·营收 ¥1200 / 预算 ¥5000');
  });

  it('says so in each panel when the brief is empty', async () => {
    fakeBriefEngine(() => ({ date: '2026-12-14' }));
    renderPage();
    await loaded();
    for (const text of [
      '暂无 P0/P1 或今日到期任务',
      '暂无近期 AI 对话或开发 Agent 会话。',
      '暂无催化事件，可在「投资助手」同步财联社/东财/同花顺快讯或录入情报',
      '今日无到期跟进或交易复盘提醒',
      '暂无处于验证中/立项推进的商业项目',
    ]) {
      expect(screen.getByText(text)).toBeInTheDocument();
    }
  });
});

describe('TodayPage focus to-dos', () => {
  it('ticks an open to-do and unticks a done one, then reloads; a failed update changes nothing', async () => {
    let todos = [todo('a'), todo('b', { status: 'done' })];
    let failing = false;
    const requests = fakeBriefEngine(() => fullBrief({ focus_todos: todos }), {
      'PATCH /api/v1/todos/a': () => {
        if (failing) return jsonResponse({ detail: 'locked' }, 409);
        todos = [todo('a', { status: 'done' }), todos[1]!];
        return jsonResponse({});
      },
      'PATCH /api/v1/todos/b': () => jsonResponse({}),
    });
    const { user } = renderPage();
    await loaded();
    const box = (name: string) => screen.getByRole('checkbox', { name });
    expect(box('To-do b')).toBeChecked();

    await user.click(box('To-do a'));
    await waitFor(() => expect(box('To-do a')).toBeChecked());
    await user.click(box('To-do b'));
    const patches = requests.filter((r) => r.method === 'PATCH').map((r) => [r.url.split('/').pop(), JSON.parse(String(r.body))]);
    expect(patches).toEqual([['a', { status: 'done' }], ['b', { status: 'todo' }]]);

    failing = true;
    const loads = requests.filter((r) => r.url.includes('/brief/today')).length;
    await user.click(box('To-do a'));
    await waitFor(() => expect(requests.filter((r) => r.method === 'PATCH')).toHaveLength(3));
    expect(requests.filter((r) => r.url.includes('/brief/today')).length).toBe(loads);
    expect(box('To-do a')).toBeChecked();
    expect(notice()).toBeEmptyDOMElement();
  });
});

describe('TodayPage evening review', () => {
  const field = (name: RegExp) => screen.getByRole('textbox', { name });

  it('sends nothing without the two required answers, then sends the trimmed review and shows it', async () => {
    const requests = fakeBriefEngine(() => fullBrief(), {
      'POST /api/v1/brief/evening': () =>
        jsonResponse(fullBrief({}, { evening_review_md: '## 复盘\n<b>won</b>', obsidian_note_id: 'doc7' })),
    });
    const { user, onNavigate } = renderPage();
    await loaded();
    await user.click(screen.getByRole('button', { name: '晚间 3 分钟复盘' }));
    const save = screen.getByRole('button', { name: '生成并归档至 Daily Note' });
    await user.type(field(/今日最大进展/), '   ');
    await user.type(field(/明日最核心/), 'Ship it');
    expect(save).toBeDisabled();

    await user.type(field(/今日最大进展/), ' Shipped the inbox ');
    await user.type(field(/补充随笔/), '  ');
    await user.click(save);
    await waitFor(() => expect(notice()).toHaveTextContent('晚间复盘已保存并写入 Obsidian Daily/2026-12-14.md'));
    expect(requests.filter((r) => r.method === 'POST').map((r) => JSON.parse(String(r.body)))).toEqual([
      { biggest_win: 'Shipped the inbox', key_lesson_or_blocker: '', tomorrow_top_priority: 'Ship it', extra_notes: '', write_to_obsidian: true },
    ]);
    expect(screen.queryByRole('button', { name: '生成并归档至 Daily Note' })).toBeNull();

    const archive = panel('今日晚间复盘归档');
    expect(within(archive).getByText(/<b>won<\/b>/)).toBeInTheDocument();
    expect(archive.querySelector('b, h2')).toBeNull();
    await user.click(within(archive).getByRole('button', { name: '在 Obsidian 视图打开 →' }));
    expect(onNavigate).toHaveBeenLastCalledWith('obsidian', { docId: 'doc7' });

    await user.click(screen.getByRole('button', { name: '晚间 3 分钟复盘' }));
    expect(field(/今日最大进展/)).toHaveValue('    Shipped the inbox ');
  });

  it('says the review is kept without a vault, and keeps the form open when saving fails', async () => {
    let failing = true;
    fakeBriefEngine(() => fullBrief(), {
      'POST /api/v1/brief/evening': () =>
        failing
          ? jsonResponse({ detail: '无法写入 Quorvell/Daily/2026-12-14.md：只读' }, 409)
          : jsonResponse(fullBrief({}, { evening_review_md: 'kept' })),
    });
    const { user } = renderPage();
    await loaded();
    await user.click(screen.getByRole('button', { name: '晚间 3 分钟复盘' }));
    await user.type(field(/今日最大进展/), 'Win');
    await user.type(field(/明日最核心/), 'Next');
    await user.click(screen.getByRole('button', { name: '生成并归档至 Daily Note' }));
    await waitFor(() => expect(notice()).toHaveTextContent('无法写入 Quorvell/Daily/2026-12-14.md：只读'));
    expect(field(/今日最大进展/)).toHaveValue('Win');

    failing = false;
    await user.click(screen.getByRole('button', { name: '生成并归档至 Daily Note' }));
    await waitFor(() => expect(notice()).toHaveTextContent('晚间复盘已保存（配置 Obsidian Vault 后将自动同步 Daily Note）'));
    expect(within(panel('今日晚间复盘归档')).queryByRole('button')).toBeNull();
  });
});
