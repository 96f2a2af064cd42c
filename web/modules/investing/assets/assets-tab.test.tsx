import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse } from '../../../core/testing/fake-fetch';
import { asset, bodiesTo, deferred, fakeInvestingEngine, requestsTo } from '../fake-investing-engine';
import { renderInvesting } from '../render-investing';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const MOUTAI = asset('a1', { name: '贵州茅台', symbol: '600519', sector_tags: ['白酒', '高股息'], core_thesis: '高端白酒龙头' });
const TENCENT = asset('a2', { market: 'HK', symbol: '00700', name: '腾讯控股', group_type: 'watchlist' });
const BTC = asset('a3', { market: 'CRYPTO', symbol: 'BTC', name: '比特币', group_type: 'watchlist' });

const card = (name: string) => screen.getByRole('article', { name });
const message = () => screen.getByRole('status');
const searchField = () => screen.getByRole('searchbox');

describe('asset cards', () => {
  it('shows each group with its cards, prices in red up and green down, currency when not CNY', async () => {
    fakeInvestingEngine({
      assets: [MOUTAI, TENCENT, BTC],
      quotes: [
        { asset_id: 'a1', price: 1688.5, change_pct: 1.005, currency: 'CNY', market_cap_yi: 21210.04, pe_ttm: 25.05, pb: 8.125 },
        { asset_id: 'a2', price: 380.2, change_pct: -0.35, currency: 'HKD' },
        { asset_id: 'a3', price: 97000, currency: 'USDT' },
      ],
    });
    renderInvesting();
    const moutai = await screen.findByRole('article', { name: '贵州茅台 CN_A:600519' });
    expect(screen.getByRole('region', { name: '核心持仓 (1)' })).toContainElement(moutai);
    expect(within(screen.getByRole('region', { name: '观察池 (2)' })).getAllByRole('article')).toHaveLength(2);

    await waitFor(() => expect(within(moutai).getByText('+1.01%')).toHaveClass('text-rose-400'));
    expect(moutai).toHaveTextContent('市值 21210.0亿');
    expect(moutai).toHaveTextContent('PE 25.1');
    expect(moutai).toHaveTextContent('PB 8.13');
    expect(moutai).toHaveTextContent('#白酒');
    expect(moutai).not.toHaveTextContent('CNY');
    expect(within(card('腾讯控股 HK:00700')).getByText('-0.35%')).toHaveClass('text-emerald-400');
    expect(card('腾讯控股 HK:00700')).toHaveTextContent('380.2HKD');
    // No change reported: "+0%", in red.
    expect(within(card('比特币 CRYPTO:BTC')).getByText('+0%')).toHaveClass('text-rose-400');
  });

  it('filters by market; a selected chip stays at 0 once its last asset is gone', async () => {
    const engine = fakeInvestingEngine({ assets: [MOUTAI, TENCENT] });
    const { user } = renderInvesting();
    await screen.findByRole('article', { name: '贵州茅台 CN_A:600519' });
    expect(screen.getByRole('group', { name: '品类筛选' })).toHaveTextContent('全部品类 (2)A股 (1)港股 (1)');

    await user.click(screen.getByRole('button', { name: '港股 (1)' }));
    expect(screen.queryByRole('article', { name: '贵州茅台 CN_A:600519' })).toBeNull();
    await user.click(within(card('腾讯控股 HK:00700')).getByRole('button', { name: '删除标的' }));
    await waitFor(() => expect(screen.getByRole('button', { name: '港股 (0)' })).toHaveAttribute('aria-pressed', 'true'));
    expect(engine.state.assets).toEqual([MOUTAI]);
    expect(screen.queryByRole('article')).toBeNull();
  });

  it('says the watchlist is empty only once loaded with no asset', async () => {
    fakeInvestingEngine();
    renderInvesting();
    expect(await screen.findByText(/^自选池为空/)).toBeInTheDocument();
  });

  it('opens the inspector from the card and by Enter, and a note by navigating or creating it', async () => {
    const withNote = asset('a5', { name: '宁德时代', symbol: '300750', obsidian_note_id: 'Investing/Assets/CN_A_300750.md' });
    const engine = fakeInvestingEngine({ assets: [MOUTAI, withNote] });
    const { user, onSelectInspect, onNavigate } = renderInvesting();
    const moutai = await screen.findByRole('article', { name: '贵州茅台 CN_A:600519' });
    moutai.focus();
    await user.keyboard('{Enter}');
    expect(onSelectInspect).toHaveBeenLastCalledWith({ title: '贵州茅台 (CN_A:600519)', body: '高端白酒龙头' });
    await user.click(within(card('宁德时代 CN_A:300750')).getByText('宁德时代'));
    expect(onSelectInspect).toHaveBeenLastCalledWith({ title: '宁德时代 (CN_A:300750)', body: '暂无核心投资逻辑' });

    await user.click(within(card('宁德时代 CN_A:300750')).getByRole('button', { name: '打开投研笔记' }));
    expect(onNavigate).toHaveBeenCalledWith('obsidian', { docId: 'Investing/Assets/CN_A_300750.md' });
    await user.click(within(moutai).getByRole('button', { name: '建 Obsidian 档案' }));
    await waitFor(() => expect(message()).toHaveTextContent('已创建投研档案：Investing/Assets/600519.md'));
    expect(await within(card('贵州茅台 CN_A:600519')).findByRole('button', { name: '打开投研笔记' })).toBeInTheDocument();
    expect(requestsTo(engine.requests, 'POST', 'assets/a5/note')).toHaveLength(0);
  });

  it('edits an asset: tags split at either comma, a blank thesis sent as null', async () => {
    const engine = fakeInvestingEngine({ assets: [MOUTAI] });
    const { user } = renderInvesting();
    await user.click(within(await screen.findByRole('article', { name: '贵州茅台 CN_A:600519' })).getByRole('button', { name: '编辑标的' }));
    const editor = screen.getByRole('form', { name: '编辑标的' });
    expect(within(editor).getByRole('textbox', { name: '标签（逗号分隔）' })).toHaveValue('白酒, 高股息');
    await user.clear(within(editor).getByRole('textbox', { name: '标的名称' }));
    await user.type(within(editor).getByRole('textbox', { name: '标的名称' }), ' 茅台 ');
    await user.clear(within(editor).getByRole('textbox', { name: '标签（逗号分隔）' }));
    await user.type(within(editor).getByRole('textbox', { name: '标签（逗号分隔）' }), '白酒，消费, ');
    await user.clear(within(editor).getByRole('textbox', { name: '核心投资逻辑' }));
    await user.selectOptions(within(editor).getByRole('combobox'), 'watchlist');
    await user.click(within(editor).getByRole('button', { name: '保存' }));
    await waitFor(() => expect(message()).toHaveTextContent('标的档案已更新。'));
    expect(bodiesTo(engine.requests, 'PATCH', 'assets/a1')).toEqual([
      { name: '茅台', group_type: 'watchlist', sector_tags: ['白酒', '消费'], core_thesis: null },
    ]);
    expect(await screen.findByRole('region', { name: '观察池 (1)' })).toBeInTheDocument();
  });
});

describe('adding assets', () => {
  it('quick-adds a preset in the current language and reports it', async () => {
    const engine = fakeInvestingEngine();
    const { user } = renderInvesting({ english: true });
    await user.click(await screen.findByRole('button', { name: '+ Bitcoin (BTC)' }));
    await waitFor(() => expect(message()).toHaveTextContent('Added Bitcoin (CRYPTO:BTC)'));
    expect(bodiesTo(engine.requests, 'POST', 'assets')).toEqual([
      { market: 'CRYPTO', symbol: 'BTC', name: 'Bitcoin', group_type: 'watchlist', sector_tags: ['比特币', '加密资产'] },
    ]);
    expect(await screen.findByRole('article', { name: 'Bitcoin CRYPTO:BTC' })).toBeInTheDocument();
  });

  it('adds from the form with trimmed fields, tags split at "，" and no empty thesis; a refusal keeps the fields', async () => {
    const engine = fakeInvestingEngine();
    const { user } = renderInvesting();
    const form = await screen.findByRole('form', { name: '加入标的' });
    const add = within(form).getByRole('button', { name: '加入标的' });
    expect(add).toBeDisabled();
    await user.selectOptions(within(form).getByRole('combobox', { name: '市场' }), 'US');
    await user.type(within(form).getByRole('textbox', { name: '代码' }), ' NVDA ');
    expect(add).toBeDisabled();
    await user.type(within(form).getByRole('textbox', { name: '名称' }), '英伟达');
    await user.type(within(form).getByRole('textbox', { name: /产业链标签/ }), 'AI，半导体,');

    engine.state.override = (method, path) =>
      method === 'POST' && path.endsWith('/assets') ? jsonResponse({ detail: '该标的已存在' }, 409) : undefined;
    await user.click(add);
    await waitFor(() => expect(message()).toHaveTextContent('该标的已存在'));
    expect(within(form).getByRole('textbox', { name: '名称' })).toHaveValue('英伟达');

    engine.state.override = undefined;
    await user.click(add);
    expect(await screen.findByRole('article', { name: '英伟达 US:NVDA' })).toBeInTheDocument();
    expect(bodiesTo(engine.requests, 'POST', 'assets').at(-1)).toEqual({
      market: 'US',
      symbol: 'NVDA',
      name: '英伟达',
      group_type: 'holding',
      sector_tags: ['AI', '半导体'],
    });
    expect(within(form).getByRole('textbox', { name: '代码' })).toHaveValue('');
  });

  it('drafts a thesis by model or by template, filling blank tags only', async () => {
    const engine = fakeInvestingEngine();
    const { user } = renderInvesting();
    const form = await screen.findByRole('form', { name: '加入标的' });
    const draft = within(form).getByRole('button', { name: 'AI 生成逻辑' });
    expect(draft).toBeDisabled();
    await user.type(within(form).getByRole('textbox', { name: '名称' }), '贵州茅台');
    await user.click(draft);
    await waitFor(() => expect(within(form).getByRole('textbox', { name: '一句话核心投资逻辑' })).toHaveValue('高端白酒龙头'));
    expect(message()).toHaveTextContent('已按本地投研模板生成「贵州茅台」核心逻辑（配置大模型后可获得更深入分析）。');
    expect(within(form).getByRole('textbox', { name: /产业链标签/ })).toHaveValue('白酒');
    expect(bodiesTo(engine.requests, 'POST', 'assets/suggest-thesis')).toEqual([
      { market: 'CN_A', symbol: '贵州茅台', name: '贵州茅台', sector_tags: [] },
    ]);

    engine.state.suggestion = { core_thesis: '现金流稳健', suggested_tags: ['消费'], generated_by_llm: true, model_used: 'qwen-max' };
    await user.click(draft);
    await waitFor(() => expect(message()).toHaveTextContent('AI (qwen-max) 已生成「贵州茅台」核心投资逻辑，可按需微调。'));
    expect(within(form).getByRole('textbox', { name: /产业链标签/ })).toHaveValue('白酒');
  });
});

describe('symbol search', () => {
  it('asks once 260 ms after the last keystroke and drops an answer for an older text', async () => {
    const first = deferred<Response | undefined>();
    const engine = fakeInvestingEngine();
    engine.state.override = (_method, path, query) =>
      path.endsWith('/search') && query.get('q') === 'gz' ? first.promise : undefined;
    engine.state.matches = [{ market: 'CN_A', symbol: '600519', name: '贵州茅台', security_type: '沪A', source: 'eastmoney' }];
    renderInvesting();
    await screen.findByText(/^自选池为空/);
    vi.useFakeTimers();

    const search = () => requestsTo(engine.requests, 'GET', 'search').map((r) => new URL(r.url, 'http://x').searchParams.get('q'));
    fireEvent.change(searchField(), { target: { value: 'g' } });
    await act(() => vi.advanceTimersByTimeAsync(200));
    fireEvent.change(searchField(), { target: { value: 'gz' } });
    await act(() => vi.advanceTimersByTimeAsync(259));
    expect(search()).toEqual([]);
    expect(screen.getByText('正在模糊匹配全市场标的...')).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(search()).toEqual(['gz']);

    fireEvent.change(searchField(), { target: { value: ' gzmt ' } });
    await act(() => vi.advanceTimersByTimeAsync(260));
    expect(search()).toEqual(['gz', 'gzmt']);
    const row = screen.getByRole('button', { name: /贵州茅台/ });
    expect(row).toHaveTextContent('A股贵州茅台600519沪A · 选中并由 AI 生成逻辑');

    // The answer for "gz" comes last and names nothing: it must not replace the shown matches.
    await act(async () => first.resolve(jsonResponse([])));
    expect(screen.getByRole('button', { name: /贵州茅台/ })).toBeInTheDocument();
  });

  it('says when nothing matches, and treats a failure as no match', async () => {
    const engine = fakeInvestingEngine();
    engine.state.override = (_method, path) => (path.endsWith('/search') ? jsonResponse({ detail: 'eastmoney_search: timeout' }, 502) : undefined);
    const { user } = renderInvesting();
    await user.type(await screen.findByRole('searchbox'), 'zzz');
    expect(await screen.findByText('未找到匹配标的，可直接手动填写下方代码和名称。')).toBeInTheDocument();
  });

  it('picks a match into the form and drafts a thesis only when none is typed', async () => {
    const engine = fakeInvestingEngine({
      matches: [{ market: 'HK', symbol: '00700', name: '腾讯控股', security_type: null, source: 'local' }],
    });
    const { user } = renderInvesting();
    const form = await screen.findByRole('form', { name: '加入标的' });
    await user.type(within(form).getByRole('textbox', { name: '代码' }), '0');
    expect(screen.queryByRole('list', { name: '匹配标的' })).toBeNull();
    await user.type(within(form).getByRole('textbox', { name: '代码' }), '07');
    await user.click(await screen.findByRole('button', { name: /腾讯控股00700local/ }));
    expect(within(form).getByRole('combobox', { name: '市场' })).toHaveValue('HK');
    expect(within(form).getByRole('textbox', { name: '代码' })).toHaveValue('00700');
    expect(within(form).getByRole('textbox', { name: '名称' })).toHaveValue('腾讯控股');
    expect(searchField()).toHaveValue('');
    await waitFor(() => expect(bodiesTo(engine.requests, 'POST', 'assets/suggest-thesis')).toHaveLength(1));
    expect(bodiesTo(engine.requests, 'POST', 'assets/suggest-thesis')[0]).toMatchObject({ market: 'HK', symbol: '00700', name: '腾讯控股' });

    await user.clear(within(form).getByRole('textbox', { name: '一句话核心投资逻辑' }));
    await user.type(within(form).getByRole('textbox', { name: '一句话核心投资逻辑' }), '我自己的逻辑');
    await user.type(searchField(), '腾讯');
    await user.click(await screen.findByRole('button', { name: /腾讯控股/ }));
    expect(within(form).getByRole('textbox', { name: '一句话核心投资逻辑' })).toHaveValue('我自己的逻辑');
    expect(bodiesTo(engine.requests, 'POST', 'assets/suggest-thesis')).toHaveLength(1);
  });

  it('closes the dropdown on a press outside and on Escape, and opens it again on focus', async () => {
    fakeInvestingEngine({ matches: [{ market: 'US', symbol: 'NVDA', name: '英伟达' }] });
    const { user } = renderInvesting();
    const list = () => screen.queryByRole('list', { name: '匹配标的' });
    await user.type(await screen.findByRole('searchbox'), 'nv');
    await waitFor(() => expect(list()).toBeInTheDocument());
    await user.click(screen.getByRole('heading', { level: 2 }));
    expect(list()).toBeNull();
    await user.click(searchField());
    expect(list()).toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(list()).toBeNull();
  });
});

describe('quotes', () => {
  it('says why prices are missing when the automatic request fails, and shows none', async () => {
    const engine = fakeInvestingEngine({ assets: [MOUTAI], quotes: [{ asset_id: 'a1', price: 1688 }] });
    engine.state.override = (_method, path) =>
      path.endsWith('/quotes') ? jsonResponse({ detail: 'eastmoney_quote: connection refused' }, 502) : undefined;
    renderInvesting();
    expect(await screen.findByRole('status')).toHaveTextContent('行情暂不可用：eastmoney_quote: connection refused');
    expect(card('贵州茅台 CN_A:600519')).not.toHaveTextContent('1688');
  });

  it('refreshes with alert checking and reports the count; an older answer arriving late is dropped', async () => {
    const late = deferred<Response | undefined>();
    const engine = fakeInvestingEngine({ assets: [MOUTAI] });
    engine.state.override = (_method, path, query) =>
      path.endsWith('/quotes') && query.get('check_alerts') === 'false' ? late.promise : undefined;
    const { user } = renderInvesting();
    await screen.findByRole('article', { name: '贵州茅台 CN_A:600519' });
    engine.state.quotes = [{ asset_id: 'a1', price: 1700, change_pct: 0.5 }];
    const refresh = screen.getByRole('button', { name: '刷新实时行情 & 校验预警' });
    await user.click(refresh);
    await waitFor(() => expect(message()).toHaveTextContent('已刷新 1 只标的行情并校验预警规则。'));
    expect(refresh).toBeEnabled();
    await act(async () => late.resolve(jsonResponse([{ asset_id: 'a1', price: 1, change_pct: -9 }])));
    expect(card('贵州茅台 CN_A:600519')).toHaveTextContent('1700');
    expect(card('贵州茅台 CN_A:600519')).not.toHaveTextContent('-9%');
  });
});
