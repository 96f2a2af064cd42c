import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fakeCollection } from '../../core/testing/fake-collection';
import { renderWithProviders } from '../../core/testing/render-app';
import { CostsPage } from './costs-page';
import type { CostEntry, CostSummary } from './cost-types';

const COSTS = '/api/v1/costs';
afterEach(() => {
  vi.unstubAllGlobals();
});

const entry = (id: string, extra: Partial<CostEntry> = {}): CostEntry => ({
  id,
  category: 'ai_api',
  title: `Entry ${id}`,
  occurred_at: '2026-12-14T09:30:00+08:00',
  direction: 'out',
  amount: 10,
  currency: 'CNY',
  ...extra,
});

const SUMMARY: CostSummary = {
  monthly_recurring_software: 120,
  annualized_software: 1440,
  total_out: 20,
  total_in: 16.5,
  net_balance: -3.5,
  upcoming_renewals: [{ id: 's1', name: 'Cursor', price_amount: 20, price_currency: 'USD', next_renewal_at: '2026-12-20', days_left: 6 }],
};

// Like the engine, the fake stamps a new entry with the time it was recorded.
function engineWith(entries: CostEntry[], summary: CostSummary = SUMMARY) {
  const engine = fakeCollection(COSTS, entries, {
    [`GET ${COSTS}/summary`]: () => summary,
    [`POST ${COSTS}`]: (body) => {
      const refusal = engine.refuse('POST', body);
      if (refusal) throw new Error(refusal);
      const made = { ...body, id: `new${engine.records.length}`, occurred_at: '2026-12-14T10:00:00+08:00' } as CostEntry;
      engine.records = [...engine.records, made];
      return made;
    },
  });
  return engine;
}

function renderPage(refreshSignal = 0) {
  const view = renderWithProviders(<CostsPage refreshSignal={refreshSignal} />);
  return { ...view, user: userEvent.setup() };
}

const rowOf = (title: string) => within(screen.getByText(title).closest('li')!);
const summaryCurrencies = (engine: ReturnType<typeof engineWith>) =>
  engine.requests.filter((r) => r.url.includes('/summary')).map((r) => new URL(r.url, 'http://page.test').searchParams.get('currency'));

describe('CostsPage totals', () => {
  it('shows the five totals, the renewals and the net balance below zero in rose', async () => {
    engineWith([]);
    renderPage();
    const net = await screen.findByText('-¥3.50');
    expect(net).toHaveClass('text-rose-300');
    expect(screen.getByText('¥120.00')).toBeInTheDocument();
    expect(screen.getByText('¥1440.00')).toBeInTheDocument();
    expect(screen.getByText('¥16.50')).toBeInTheDocument();
    const renewals = screen.getByRole('region', { name: '未来 30 天即将续费（1 项）' });
    expect(renewals).toHaveTextContent('Cursor · $20 USD (2026-12-20 · 剩 6 天)');
  });

  it.each([
    { name: 'a stored EUR is ignored for CNY', stored: 'EUR', asked: 'CNY' },
    { name: 'nothing stored means CNY', stored: null, asked: 'CNY' },
    { name: 'a stored HKD is used', stored: 'HKD', asked: 'HKD' },
  ])('$name', async ({ stored, asked }) => {
    if (stored) localStorage.setItem('quorvell_costs_display_currency', stored);
    const engine = engineWith([]);
    renderPage();
    expect(await screen.findByRole('button', { name: new RegExp(`${asked}$`) })).toHaveAttribute('aria-pressed', 'true');
    await waitFor(() => expect(summaryCurrencies(engine)).toEqual([asked]));
    expect(screen.getByRole('combobox', { name: '币种' })).toHaveValue(asked);
  });
});

describe('CostsPage converted amounts', () => {
  it.each([
    { name: 'EUR in HKD', display: 'HKD', amount: 10, currency: 'EUR', shown: '-€10.00 EUR', converted: '(≈ HK$84.41)' },
    { name: 'CNY in USD', display: 'USD', amount: 72.5, currency: 'CNY', shown: '-¥72.50 CNY', converted: '(≈ $10.00)' },
    { name: 'an unknown code at rate 1', display: 'CNY', amount: 7, currency: 'jpy', shown: '-¥7.00 JPY', converted: '(≈ ¥7.00)' },
    { name: 'a missing currency as CNY in CNY', display: 'CNY', amount: 7, currency: null, shown: '-¥7.00 CNY', converted: null },
  ])('$name', async ({ display, amount, currency, shown, converted }) => {
    localStorage.setItem('quorvell_costs_display_currency', display);
    engineWith([entry('a', { amount, currency })]);
    renderPage();
    const row = await screen.findByText('Entry a').then(() => rowOf('Entry a'));
    expect(row.getByText(shown)).toHaveClass('text-rose-300');
    if (converted) expect(row.getByText(converted)).toBeInTheDocument();
    else expect(row.queryByText(/≈/)).toBeNull();
  });

  it('switching to USD converts a 72.50 CNY entry to 10.00, sets the form currency and remembers it', async () => {
    const engine = engineWith([entry('a', { amount: 72.5, direction: 'in', category: 'business_revenue', note: 'first client' })]);
    const { user } = renderPage();
    await screen.findByText('Entry a');
    expect(rowOf('Entry a').getByText('+¥72.50 CNY')).toHaveClass('text-emerald-300');
    expect(rowOf('Entry a').getByText('商业项目营收')).toBeInTheDocument();
    expect(rowOf('Entry a').getByText('· first client')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: '$ USD' }));
    expect(await screen.findByText('(≈ $10.00)')).toBeInTheDocument();
    expect(screen.getByRole('combobox', { name: '币种' })).toHaveValue('USD');
    expect(localStorage.getItem('quorvell_costs_display_currency')).toBe('USD');
    await waitFor(() => expect(summaryCurrencies(engine)).toEqual(['CNY', 'USD']));
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('轻量成本与订阅账本（USD 统一折算）');
  });
});

describe('CostsPage recording', () => {
  it.each([
    { name: 'revenue goes in', category: 'business_revenue', note: '  deposit ', sent: { direction: 'in', note: 'deposit' } },
    { name: 'an expense goes out without an empty note', category: 'business_expense', note: '   ', sent: { direction: 'out' } },
  ])('$name; title, amount and note clear while category and currency stay', async ({ category, note, sent }) => {
    const engine = engineWith([]);
    const { user } = renderPage();
    await screen.findByText('暂无收支流水');
    const form = within(screen.getByRole('form', { name: '记一笔' }));
    await user.selectOptions(form.getByRole('combobox', { name: '类别' }), category);
    await user.selectOptions(form.getByRole('combobox', { name: '币种' }), 'HKD');
    await user.type(form.getByRole('textbox', { name: '款项说明（如：OpenAI API 充值）*' }), '  Design work ');
    await user.type(form.getByRole('spinbutton', { name: '金额 *' }), '19.99');
    await user.type(form.getByRole('textbox', { name: '备注（可选）' }), note);
    await user.click(form.getByRole('button', { name: '记账' }));

    expect(await screen.findByText('Design work')).toBeInTheDocument();
    expect(engine.bodies('POST')).toEqual([{ category, title: 'Design work', amount: 19.99, currency: 'HKD', ...sent }]);
    expect(form.getByRole('textbox', { name: '款项说明（如：OpenAI API 充值）*' })).toHaveValue('');
    expect(form.getByRole('spinbutton', { name: '金额 *' })).toHaveValue(null);
    expect(form.getByRole('combobox', { name: '类别' })).toHaveValue(category);
    expect(form.getByRole('combobox', { name: '币种' })).toHaveValue('HKD');
  });

  it.each(['0', '-5'])('an amount of %s creates nothing', async (amount) => {
    const engine = engineWith([]);
    const { user } = renderPage();
    await screen.findByText('暂无收支流水');
    const form = within(screen.getByRole('form', { name: '记一笔' }));
    const button = form.getByRole('button', { name: '记账' });
    expect(button).toBeDisabled();
    await user.type(form.getByRole('textbox', { name: '款项说明（如：OpenAI API 充值）*' }), 'Refund');
    await user.type(form.getByRole('spinbutton', { name: '金额 *' }), amount);
    await user.click(button);
    expect(engine.bodies('POST')).toEqual([]);
    expect(form.getByRole('textbox', { name: '款项说明（如：OpenAI API 充值）*' })).toHaveValue('Refund');
  });

  it('a refusal shows its message and keeps what was typed', async () => {
    const engine = engineWith([]);
    engine.refuse = (method) => (method === 'POST' ? 'amount: at most two decimals' : undefined);
    const { user } = renderPage();
    await screen.findByText('暂无收支流水');
    const form = within(screen.getByRole('form', { name: '记一笔' }));
    await user.type(form.getByRole('textbox', { name: '款项说明（如：OpenAI API 充值）*' }), 'Tokens');
    await user.type(form.getByRole('spinbutton', { name: '金额 *' }), '1.234');
    await user.click(form.getByRole('button', { name: '记账' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('amount: at most two decimals');
    expect(form.getByRole('textbox', { name: '款项说明（如：OpenAI API 充值）*' })).toHaveValue('Tokens');
  });
});

describe('CostsPage list', () => {
  it('shows the empty box only after a load answered, and a load failure in the banner', async () => {
    const engine = engineWith([]);
    engine.refuse = (method) => (method === 'GET' ? 'database locked' : undefined);
    const { rerender } = renderPage(1);
    expect(await screen.findByRole('alert')).toHaveTextContent('database locked');
    expect(screen.queryByText('暂无收支流水')).toBeNull();
    engine.refuse = () => undefined;
    rerender(<CostsPage refreshSignal={2} />);
    expect(await screen.findByText('暂无收支流水')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('the bin deletes at once; a failing delete leaves the list as it was', async () => {
    const engine = engineWith([entry('a'), entry('b')]);
    const { user } = renderPage();
    await screen.findByText('Entry a');
    await user.click(rowOf('Entry a').getByRole('button', { name: '删除记录' }));
    await waitFor(() => expect(screen.queryByText('Entry a')).toBeNull());

    engine.refuse = (method) => (method === 'DELETE' ? 'busy' : undefined);
    await user.click(rowOf('Entry b').getByRole('button', { name: '删除记录' }));
    await waitFor(() => expect(engine.requests.filter((r) => r.method === 'DELETE')).toHaveLength(2));
    expect(screen.getByText('Entry b')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
