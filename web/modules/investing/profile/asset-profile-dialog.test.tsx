import { act, fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse } from '../../../core/testing/fake-fetch';
import { renderWithProviders } from '../../../core/testing/render-app';
import { asset, deferred, fakeInvestingEngine, requestsTo } from '../fake-investing-engine';
import { renderInvesting } from '../render-investing';
import { AssetProfileDialog } from './asset-profile-dialog';
import type { AssetProfile } from './profile-types';

afterEach(() => {
  vi.unstubAllGlobals();
});

const MOUTAI = asset('a1', { name: '贵州茅台', symbol: '600519', core_thesis: '高端白酒龙头' });

const FULL: AssetProfile = {
  price: 1500,
  change_pct: -1.005,
  change_amount: -15.23,
  currency: 'CNY',
  day_high: 1520,
  day_low: 1490,
  prev_close: 1515.23,
  quote_source: 'eastmoney_quote',
  total_market_cap_yi: 18843.5,
  float_market_cap_yi: 18843.5,
  pe_ttm: 22.345,
  pb: 7.1,
  turnover_rate: 0.25,
  shareholders: { holder_count: 123_456, change_pct: -2.5, end_date: '2026-09-30', concentration: '较集中' },
  notes: [],
  concepts: ['白酒', '国企改革'],
  forecast_summary: {
    target_price_low: 1800,
    target_price_high: 2200,
    target_price_avg: 2000,
    upside_pct: 33.333,
    consensus_rating: '买入',
    period_label: '近180天',
    org_count: 12,
    buy_count: 10,
    add_count: 2,
  },
  broker_forecasts: [
    { org_name: '中信证券', rating: '买入', target_price: 2000, target_price_low: 1800, eps_this_year: 68.1, eps_next_year: 75.456, publish_date: '2026-10-30', title: '三季报点评', url: 'https://pdf.dfcfw.com/pdf/H3_AP1_1.pdf' },
    { org_name: '某证券', rating: null, target_price: 2100, title: '不可点开', url: 'javascript:alert(1)' },
  ],
  quarterly_financials: [
    { quarter: '2026Q3', report_date: '2026-09-30', revenue_yi: 398.1, revenue_yoy: 0, net_profit_yi: 190.2, net_profit_yoy: -1.2, eps: 15.1, gross_margin: 91.5, net_margin: 52.1, roe: 8.2 },
  ],
  shareholder_history: [
    { end_date: '2026-09-30', holder_count: 123_456, change_pct: -2.5, avg_shares: 10_123.6 },
    { end_date: '2026-06-30', holder_count: 126_620, change_pct: 3.1, avg_shares: null },
  ],
  business_segments: [
    { name: '茅台酒', revenue_yi: 1200.5, revenue_ratio: 86.25, gross_margin: 93.9 },
    { name: '其他', revenue_ratio: 0.5 },
  ],
  company: {
    company_name: '贵州茅台酒股份有限公司',
    industry: '白酒',
    region: '贵州',
    listing_date: '2001-08-27',
    chairman: '张德芹',
    website: 'www.moutaichina.com',
    main_business: '茅台酒及系列酒的生产与销售',
    profile: '公司是国内白酒龙头',
    business_scope: '酒类生产',
  },
  related_news: [{ title: '茅台提价', url: null, summary: '出厂价上调', category: '公告', sentiment: 'bullish', published_at: '2026-12-14 09:30' }],
};

function renderDialog(profile: AssetProfile | (() => Promise<Response | undefined>), initialQuote = { asset_id: 'a1', price: 1490, change_pct: 0.5 }) {
  const engine = fakeInvestingEngine();
  if (typeof profile === 'function') engine.state.override = (_method, path) => (path.endsWith('/profile') ? profile() : undefined);
  else engine.state.profile = profile as Record<string, unknown>;
  const onClose = vi.fn();
  renderWithProviders(<AssetProfileDialog asset={MOUTAI} initialQuote={initialQuote} onClose={onClose} />);
  return { engine, onClose, user: userEvent.setup() };
}
const section = (name: string | RegExp) => screen.getByRole('region', { name });

describe('asset profile content', () => {
  it('shows the page quote until the profile comes, then every section', async () => {
    const held = deferred<Response | undefined>();
    renderDialog(() => held.promise);
    expect(screen.getByRole('dialog', { name: '贵州茅台' })).toHaveAttribute('aria-modal', 'true');
    expect(screen.getByText('1490')).toBeInTheDocument();
    expect(screen.getByTestId('profile-change')).toHaveTextContent('+0.50%');
    expect(screen.getByTestId('profile-change')).toHaveClass('text-rose-400');
    expect(screen.getByRole('status')).toHaveTextContent('正在并行拉取 F10 公司资料、季度财报、股东户数与机构预测...');
    expect(screen.getByRole('button', { name: '刷新' })).toBeDisabled();

    await act(async () => held.resolve(jsonResponse(FULL)));
    const quote = section('行情');
    expect(screen.getByTestId('profile-change')).toHaveTextContent('-1.01% (-15.23)');
    expect(screen.getByTestId('profile-change')).toHaveClass('text-emerald-400');
    expect(quote).toHaveTextContent('日内区间: 1490 ~ 1520');
    expect(quote).toHaveTextContent('昨收: 1515.23');
    expect(quote).toHaveTextContent('数据源: eastmoney_quote');
    expect(quote).toHaveTextContent('总市值18843.50亿');
    expect(quote).toHaveTextContent('市盈率 (PE-TTM)22.35');
    expect(quote).toHaveTextContent('换手率0.25%');
    expect(quote).toHaveTextContent('最新股东人数12.35 万户较上期 -2.50%');
    expect(quote).toHaveTextContent('我的核心逻辑：高端白酒龙头');
    expect(screen.getByRole('heading', { level: 2 }).parentElement!.parentElement).toHaveTextContent(
      '贵州茅台酒股份有限公司 · 上市: 2001-08-27 · 贵州',
    );

    expect(section('概念题材')).toHaveTextContent('概念题材 (2)#白酒#国企改革');
    const forecast = section('机构预测股价区间与研报明细');
    expect(forecast).toHaveTextContent('综合评级: 买入近180天12 家机构');
    expect(forecast).toHaveTextContent('预测最低价1800.00机构一致均价2000.00预测最高价2200.00较现价隐含空间+33.33%');
    expect(forecast).toHaveTextContent('买入: 10增持: 2中性: 0减持: 0卖出: 0');
    const reports = within(forecast).getByRole('table', { name: '研报明细' });
    expect(within(reports).getAllByRole('row')[1]).toHaveTextContent('中信证券买入1800.00~2000.0068.1075.462026-10-30三季报点评');
    expect(within(reports).getAllByRole('row')[2]).toHaveTextContent('某证券—2100.00——');
    expect(within(reports).queryByRole('link', { name: '不可点开' })).toBeNull();

    const quarters = within(section('近一年单季财务数据（按 Q）')).getAllByRole('row')[1]!;
    expect(quarters).toHaveTextContent('2026Q3 2026-09-30398.10+0.00%190.20-1.20%15.1091.50%52.10%8.20%');
    expect(within(quarters).getByText('+0.00%')).toHaveClass('text-rose-400');
    expect(within(quarters).getByText('-1.20%')).toHaveClass('text-emerald-400');

    const holders = section('股东人数变化');
    expect(holders).toHaveTextContent('最新户数 (2026-09-30) 12.35 万户较上期变动 -2.50%筹码: 较集中');
    const rows = within(holders).getAllByRole('row');
    expect(rows[1]).toHaveTextContent('2026-09-3012.35 万户-2.50%10,124');
    expect(within(rows[1]!).getByText('-2.50%')).toHaveClass('text-rose-400');
    expect(within(rows[2]!).getByText('+3.10%')).toHaveClass('text-emerald-400');
    expect(rows[2]).toHaveTextContent('—');

    const segments = section('主营业务构成');
    expect(segments).toHaveTextContent('茅台酒1200.50亿86.3%毛利 93.9%');
    expect(screen.getAllByTestId('segment-bar').map((bar) => bar.style.width)).toEqual(['86.25%', '2%']);

    const company = section('公司基本信息与主营业务');
    expect(company).toHaveTextContent('董事长：张德芹');
    expect(within(company).getByRole('link', { name: 'www.moutaichina.com' })).toHaveAttribute('href', 'http://www.moutaichina.com/');
    expect(section('最新关联资讯与公告 (1)')).toHaveTextContent('茅台提价出厂价上调公告利好2026-12-14 09:30');
  });

  it('draws the current price below the low target at 0 % and moves the band right', async () => {
    renderDialog({ ...FULL, price: 1600 });
    const marker = await screen.findByTestId('target-current');
    expect(marker.style.left).toBe('0%');
    expect(marker).toHaveAttribute('title', '现价: 1600');
    expect(screen.getByTestId('target-band').style.left).toBe('33.33333333333333%');
    expect(screen.getByTestId('target-mean')).toHaveAttribute('title', '机构均价: 2000.00');
  });

  it('places no current marker without a price, and no toggle for a company without profile or scope', async () => {
    renderDialog({ ...FULL, price: null, company: { company_name: '某公司' }, notes: ['券商研报暂不可用：超时'] }, null as never);
    await screen.findByRole('region', { name: '公司基本信息与主营业务' });
    expect(screen.queryByTestId('target-current')).toBeNull();
    expect(screen.queryByRole('button', { name: '展开公司简介与经营范围' })).toBeNull();
    expect(section('行情')).toHaveTextContent('• 券商研报暂不可用：超时');
    expect(screen.getByText('—', { selector: 'p' })).toBeInTheDocument();
  });

  it('opens links outside, reveals the full profile, and shows holders grouped in English', async () => {
    const opened = vi.fn();
    vi.stubGlobal('open', opened);
    localStorage.setItem('quorvell_locale', 'en-US');
    const { user } = renderDialog({ ...FULL, currency: 'USD' });
    await user.click(await screen.findByRole('link', { name: '三季报点评' }));
    expect(opened).toHaveBeenCalledWith('https://pdf.dfcfw.com/pdf/H3_AP1_1.pdf', '_blank', 'noopener,noreferrer');
    expect(section('Quote')).toHaveTextContent('Shareholders123,456');
    expect(section('Quote')).toHaveTextContent('Market Cap18843.5000M USD');
    await user.click(screen.getByRole('button', { name: 'Show Full Profile & Scope' }));
    expect(screen.getByText('公司是国内白酒龙头')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Hide Full Profile & Scope' })).toHaveAttribute('aria-expanded', 'true');
  });

  it('refreshes with the last profile still shown, and shows a failure in the error box', async () => {
    const { engine, user } = renderDialog(FULL);
    await screen.findByRole('region', { name: '概念题材' });
    const held = deferred<Response | undefined>();
    engine.state.override = (_method, path) => (path.endsWith('/profile') ? held.promise : undefined);
    await user.click(screen.getByRole('button', { name: '刷新' }));
    expect(screen.getByRole('button', { name: '刷新' })).toBeDisabled();
    expect(section('概念题材')).toBeInTheDocument();
    const refreshes = requestsTo(engine.requests, 'GET', 'assets/a1/profile').map((r) => new URL(r.url, 'http://x').searchParams.get('refresh'));
    expect(refreshes.at(-1)).toBe('true');
    await act(async () => held.resolve(jsonResponse({ detail: 'eastmoney_datacenter: HTTP 502' }, 502)));
    expect(screen.getByRole('alert')).toHaveTextContent('eastmoney_datacenter: HTTP 502');
    expect(section('概念题材')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '刷新' })).toBeEnabled();
  });
});

describe('asset profile dialog on the page', () => {
  it('takes focus, gives it back to the card, and closes by Escape, the close button and the backdrop only', async () => {
    fakeInvestingEngine({ assets: [MOUTAI] });
    const { user } = renderInvesting();
    const card = await screen.findByRole('article', { name: '贵州茅台 CN_A:600519' });
    await user.click(card);
    const dialog = await screen.findByRole('dialog', { name: '贵州茅台' });
    expect(dialog).toHaveFocus();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(card).toHaveFocus();

    await user.keyboard('{Enter}');
    const backdrop = screen.getByTestId('profile-backdrop');
    // A press inside the panel released on the backdrop (a dragged selection) keeps it open.
    fireEvent.mouseDown(screen.getByRole('dialog'));
    fireEvent.mouseUp(backdrop);
    fireEvent.click(backdrop);
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    await user.click(screen.getByRole('heading', { name: '贵州茅台', level: 2 }));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    fireEvent.mouseDown(backdrop);
    fireEvent.click(backdrop);
    expect(screen.queryByRole('dialog')).toBeNull();

    await user.click(within(card).getByRole('button', { name: '深度档案' }));
    await user.click(screen.getByRole('button', { name: '关闭' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('never shows a late answer for an asset that is no longer open', async () => {
    const other = asset('a2', { name: '五粮液', symbol: '000858' });
    const held = deferred<Response | undefined>();
    const engine = fakeInvestingEngine({ assets: [MOUTAI, other] });
    engine.state.override = (_method, path) => {
      if (path.endsWith('/a1/profile')) return held.promise;
      if (path.endsWith('/a2/profile')) return jsonResponse({ ...FULL, concepts: ['五粮液概念'] });
      return undefined;
    };
    const { user } = renderInvesting();
    await user.click(within(await screen.findByRole('article', { name: '贵州茅台 CN_A:600519' })).getByRole('button', { name: '深度档案' }));
    await user.click(screen.getByRole('button', { name: '关闭' }));
    await user.click(within(screen.getByRole('article', { name: '五粮液 CN_A:000858' })).getByRole('button', { name: '深度档案' }));
    expect(await screen.findByText('#五粮液概念')).toBeInTheDocument();
    await act(async () => held.resolve(jsonResponse({ ...FULL, concepts: ['茅台概念'] })));
    expect(screen.getByRole('dialog', { name: '五粮液' })).toHaveTextContent('#五粮液概念');
    expect(screen.queryByText('#茅台概念')).toBeNull();
  });
});
