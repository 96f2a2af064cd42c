import { screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse } from '../../../core/testing/fake-fetch';
import { bodiesTo, deferred, fakeInvestingEngine, investEvent, requestsTo } from '../fake-investing-engine';
import { renderInvesting } from '../render-investing';

afterEach(() => {
  vi.unstubAllGlobals();
});

const EVENTS = [
  investEvent('e1', { title: '白酒提价', sentiment: 'bullish', relevance_score: 85, ai_impact_analysis: '直接受益' }),
  investEvent('e2', { title: '美联储加息', source: 'eastmoney', sentiment: 'bearish', relevance_score: 40 }),
  investEvent('e3', { title: '网页剪藏', source: 'clipping', sentiment: 'other', relevance_score: 20 }),
];

async function openCatalysts(user: ReturnType<typeof renderInvesting>['user']) {
  await user.click(await screen.findByRole('tab', { name: '催化电报流' }));
}
const titles = () => screen.queryAllByRole('article').map((article) => article.getAttribute('aria-label'));

describe('catalysts tab', () => {
  it('shows each event with its sentiment, score, source and analysis; filters by source and by score', async () => {
    const engine = fakeInvestingEngine({ events: EVENTS });
    const { user } = renderInvesting();
    await openCatalysts(user);
    const first = await screen.findByRole('article', { name: '白酒提价' });
    expect(within(first).getByText('利好')).toHaveClass('text-rose-300');
    expect(first).toHaveTextContent('相关性 85');
    expect(first).toHaveTextContent('财联社');
    expect(first).toHaveTextContent('AI 传导分析：直接受益');
    expect(within(screen.getByRole('article', { name: '美联储加息' })).getByText('利空')).toHaveClass('text-emerald-300');
    expect(screen.getByRole('article', { name: '网页剪藏' })).toHaveTextContent('中性');
    expect(screen.getByRole('article', { name: '网页剪藏' })).toHaveTextContent('剪藏');

    const sources = screen.getByRole('combobox', { name: '快讯源' });
    expect(within(sources).getAllByRole('option').map((option) => option.textContent)).toEqual([
      '全部快讯源',
      '财联社',
      '东方财富',
      '同花顺',
      '手动录入',
    ]);
    await user.selectOptions(sources, 'eastmoney');
    expect(titles()).toEqual(['美联储加息']);
    await user.selectOptions(sources, 'manual');
    expect(screen.getByText(/^暂无符合条件的催化事件/)).toBeInTheDocument();

    await user.selectOptions(sources, 'all');
    await user.click(screen.getByRole('checkbox', { name: '仅看高优催化（≥75分）' }));
    await waitFor(() => expect(titles()).toEqual(['白酒提价']));
    const scores = requestsTo(engine.requests, 'GET', 'events').map((r) => new URL(r.url, 'http://x').searchParams.get('min_score'));
    expect(scores.at(-1)).toBe('75');
    // The flag reloads everything, not the events alone.
    expect(requestsTo(engine.requests, 'GET', 'plans').length).toBeGreaterThanOrEqual(2);
  });

  it('syncs one feed or all three, disabling the buttons meanwhile, and names a failed feed', async () => {
    const held = deferred<Response | undefined>();
    const engine = fakeInvestingEngine();
    engine.state.override = (method, path) => (method === 'POST' && path.endsWith('/events/sync') ? held.promise : undefined);
    const { user } = renderInvesting();
    await openCatalysts(user);
    await user.click(screen.getByRole('button', { name: '拉取全部三源快讯' }));
    expect(screen.getByRole('status')).toHaveTextContent('正在拉取 财联社 / 东方财富 / 同花顺 快讯并按自选池执行 AI 相关性过滤...');
    for (const name of ['财联社', '东方财富', '同花顺', '拉取全部三源快讯']) expect(screen.getByRole('button', { name })).toBeDisabled();

    held.resolve(
      jsonResponse({
        fetched: 50,
        created: 3,
        high_relevance: 1,
        by_source: { cls: { fetched: 0, created: 0, error: '连接超时' }, eastmoney: { fetched: 50, created: 3 } },
      }),
    );
    await waitFor(() =>
      expect(screen.getByRole('status')).toHaveTextContent('同步完成：共拉取 50 条，新增 3 条，高优催化 1 条 (财联社:失败（连接超时） · 东财:50(+3))'),
    );
    expect(screen.getByRole('button', { name: '拉取全部三源快讯' })).toBeEnabled();

    engine.state.override = undefined;
    await user.click(screen.getByRole('button', { name: '同花顺' }));
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent(/^同步完成：共拉取 0 条，新增 0 条，高优催化 0 条$/));
    const feeds = requestsTo(engine.requests, 'POST', 'events/sync').map((r) => new URL(r.url, 'http://x').searchParams.get('sources'));
    expect(feeds).toEqual(['cls,eastmoney,ths', 'ths']);
  });

  it('reports a sync refused by the engine', async () => {
    const engine = fakeInvestingEngine();
    engine.state.override = (_method, path) =>
      path.endsWith('/events/sync') ? jsonResponse({ detail: '同步正在进行中' }, 409) : undefined;
    const { user } = renderInvesting();
    await openCatalysts(user);
    await user.click(screen.getByRole('button', { name: '财联社' }));
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent('同步正在进行中'));
  });

  it('stores a manual headline trimmed and reports its score', async () => {
    const engine = fakeInvestingEngine();
    const { user } = renderInvesting();
    await openCatalysts(user);
    const form = screen.getByRole('form', { name: 'AI 过滤入库' });
    const save = within(form).getByRole('button', { name: 'AI 过滤入库' });
    await user.type(within(form).getByRole('textbox', { name: /^手动录入快讯/ }), '  茅台提价  ');
    expect(save).toBeDisabled();
    await user.type(within(form).getByRole('textbox', { name: '快讯正文或核心观点...' }), ' 出厂价上调 ');
    await user.click(save);
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent('情报已分析入库（相关性 80/100）。'));
    expect(bodiesTo(engine.requests, 'POST', 'events')).toEqual([{ title: '茅台提价', content: '出厂价上调', source: 'manual' }]);
    expect(await screen.findByRole('article', { name: '茅台提价' })).toBeInTheDocument();
    expect(within(form).getByRole('textbox', { name: '快讯正文或核心观点...' })).toHaveValue('');
  });

  it('sends the strip configure action to the models section', async () => {
    fakeInvestingEngine();
    const { user, onNavigate } = renderInvesting();
    await openCatalysts(user);
    await user.click(await screen.findByRole('button', { name: '去配置大模型' }));
    expect(onNavigate).toHaveBeenCalledWith('llm');
  });
});
