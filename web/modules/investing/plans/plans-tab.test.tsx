import { screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse } from '../../../core/testing/fake-fetch';
import { asset, bodiesTo, deferred, fakeInvestingEngine, plan } from '../fake-investing-engine';
import { renderInvesting } from '../render-investing';

afterEach(() => {
  vi.unstubAllGlobals();
});

const ASSETS = [asset('a1', { name: '贵州茅台', symbol: '600519' }), asset('a2', { name: '腾讯控股', market: 'HK', symbol: '00700' })];

async function openPlans(user: ReturnType<typeof renderInvesting>['user']) {
  await user.click(await screen.findByRole('tab', { name: '交易计划与复盘' }));
}
const status = () => screen.getByRole('status');

describe('plans tab', () => {
  it('creates a plan for the preselected asset, leaving empty rules out, and keeps asset and direction', async () => {
    const engine = fakeInvestingEngine({ assets: ASSETS });
    const { user } = renderInvesting();
    await openPlans(user);
    const form = screen.getByRole('form', { name: '建计划' });
    const assetSelect = within(form).getByRole('combobox', { name: '标的' });
    await waitFor(() => expect(assetSelect).toHaveValue('a1'));
    expect(within(assetSelect).getAllByRole('option').map((option) => option.textContent)).toEqual([
      '选择标的...',
      '贵州茅台 (600519)',
      '腾讯控股 (00700)',
    ]);
    const create = within(form).getByRole('button', { name: '建计划' });
    expect(create).toBeDisabled();

    await user.selectOptions(assetSelect, 'a2');
    await user.selectOptions(within(form).getByRole('combobox', { name: '方向' }), 'add');
    await user.type(within(form).getByRole('textbox', { name: '核心买入/操作逻辑 *' }), ' 回购加码 ');
    await user.type(within(form).getByRole('textbox', { name: '止损纪律条件' }), ' 跌破 300 ');
    await user.type(within(form).getByRole('textbox', { name: '预期催化事件' }), '   ');
    await user.click(create);
    await waitFor(() => expect(status()).toHaveTextContent('交易计划已创建。'));
    expect(bodiesTo(engine.requests, 'POST', 'plans')).toEqual([
      { asset_id: 'a2', direction: 'add', entry_logic: '回购加码', stop_loss_rule: '跌破 300', review_due_at: null },
    ]);
    expect(within(form).getByRole('textbox', { name: '核心买入/操作逻辑 *' })).toHaveValue('');
    expect(assetSelect).toHaveValue('a2');
    expect(within(form).getByRole('combobox', { name: '方向' })).toHaveValue('add');

    await user.type(within(form).getByRole('textbox', { name: '核心买入/操作逻辑 *' }), '再建一个');
    await user.type(within(form).getByLabelText('复盘验证日期（自动联动提醒）'), '2026-12-20');
    await user.click(create);
    await waitFor(() => expect(status()).toHaveTextContent('交易计划已创建，并已联动复盘提醒。'));
    expect(bodiesTo(engine.requests, 'POST', 'plans')[1]).toMatchObject({ review_due_at: '2026-12-20' });
  });

  it('sends a plan once while the first request is on its way', async () => {
    const held = deferred<Response | undefined>();
    const engine = fakeInvestingEngine({ assets: ASSETS });
    engine.state.override = (method, path) => (method === 'POST' && path.endsWith('/plans') ? held.promise : undefined);
    const { user } = renderInvesting();
    await openPlans(user);
    const form = screen.getByRole('form', { name: '建计划' });
    await waitFor(() => expect(within(form).getByRole('combobox', { name: '标的' })).toHaveValue('a1'));
    await user.type(within(form).getByRole('textbox', { name: '核心买入/操作逻辑 *' }), '突破买入');
    await user.click(within(form).getByRole('button', { name: '建计划' }));
    expect(within(form).getByRole('button', { name: '建计划' })).toBeDisabled();
    // Enter in a field submits the form again: it must not send a second plan.
    await user.type(within(form).getByRole('textbox', { name: '核心买入/操作逻辑 *' }), '{Enter}');
    held.resolve(jsonResponse(plan('p9')));
    await waitFor(() => expect(status()).toHaveTextContent('交易计划已创建。'));
    expect(bodiesTo(engine.requests, 'POST', 'plans')).toHaveLength(1);
  });

  it('shows a plan card with its labels and the rules that are set', async () => {
    fakeInvestingEngine({
      assets: ASSETS,
      plans: [
        plan('p1', { stop_loss_rule: '跌破 1500', target_rule: '2000', review_due_at: '2026-12-20T00:00:00+08:00', review_note: '按计划执行' }),
        plan('p2', { asset_name: null, asset_id: 'gone', asset_symbol: 'X', direction: 'observe', status: 'cancelled' }),
      ],
    });
    const { user } = renderInvesting();
    await openPlans(user);
    const card = await screen.findByRole('article', { name: '贵州茅台 (600519)' });
    expect(card).toHaveTextContent('买入 (BUY)');
    expect(card).toHaveTextContent('计划中');
    expect(card).toHaveTextContent('逻辑：Logic of p1');
    expect(card).toHaveTextContent('复盘结论：按计划执行');
    expect(within(card).getByText('止损：跌破 1500')).toHaveClass('text-emerald-400');
    expect(within(card).getByText('目标：2000')).toHaveClass('text-rose-400');
    expect(within(card).getByText('复盘验证日：2026-12-20')).toHaveClass('text-amber-400');
    expect(card).not.toHaveTextContent('催化：');
    const orphan = screen.getByRole('article', { name: 'gone (X)' });
    expect(orphan).toHaveTextContent('观察 (OBSERVE)');
    expect(orphan).toHaveTextContent('已取消');
  });

  it('edits a plan: every text trimmed or null, the date cut to the day, status and note sent', async () => {
    const engine = fakeInvestingEngine({
      assets: ASSETS,
      plans: [plan('p1', { catalyst: '年报', review_due_at: '2026-12-20T00:00:00+08:00' })],
    });
    const { user } = renderInvesting();
    await openPlans(user);
    await user.click(within(await screen.findByRole('article', { name: '贵州茅台 (600519)' })).getByRole('button', { name: '编辑计划' }));
    const editor = screen.getByRole('form', { name: '编辑计划' });
    const date = within(editor).getByLabelText('复盘验证日期（自动联动提醒）');
    expect(date).toHaveValue('2026-12-20');
    await user.clear(within(editor).getByRole('textbox', { name: '预期催化' }));
    await user.clear(date);
    await user.type(within(editor).getByRole('textbox', { name: '复盘结论备注' }), ' 止盈离场 ');
    await user.selectOptions(within(editor).getByRole('combobox', { name: '状态' }), 'reviewed');
    await user.click(within(editor).getByRole('button', { name: '保存计划' }));
    await waitFor(() => expect(status()).toHaveTextContent('交易计划已更新。'));
    expect(bodiesTo(engine.requests, 'PATCH', 'plans/p1')).toEqual([
      {
        direction: 'buy',
        entry_logic: 'Logic of p1',
        catalyst: null,
        stop_loss_rule: null,
        target_rule: null,
        review_note: '止盈离场',
        review_due_at: null,
        status: 'reviewed',
      },
    ]);
    expect(await screen.findByText('已复盘')).toBeInTheDocument();
  });

  it('archives to the vault, reports a missing vault, and deletes without a word', async () => {
    const engine = fakeInvestingEngine({ assets: ASSETS, plans: [plan('p1')] });
    const { user } = renderInvesting();
    await openPlans(user);
    const card = await screen.findByRole('article', { name: '贵州茅台 (600519)' });
    await user.click(within(card).getByRole('button', { name: '归档 Obsidian' }));
    await waitFor(() => expect(status()).toHaveTextContent('交易复盘已归档至 Investing/Plans/p1.md'));

    engine.state.override = (_method, path) =>
      path.endsWith('/archive-note') ? jsonResponse({ detail: '请先在「设置」中填写 Obsidian Vault 路径。' }, 409) : undefined;
    await user.click(within(card).getByRole('button', { name: '归档 Obsidian' }));
    await waitFor(() => expect(status()).toHaveTextContent('请先在「设置」中填写 Obsidian Vault 路径。'));

    await user.click(within(card).getByRole('button', { name: '删除计划' }));
    expect(await screen.findByText(/^暂无交易计划/)).toBeInTheDocument();
    expect(status()).toHaveTextContent('请先在「设置」中填写 Obsidian Vault 路径。');
  });
});
