// The investing page's fixed tables: markets, quick-add presets, groups, news sources, feeds,
// trade directions and plan statuses, each with its Chinese and English label.

export interface Label {
  zh: string;
  en: string;
}

export interface Market extends Label {
  id: string;
  symbolHint: Label;
  nameHint: Label;
}

export const INVEST_MARKETS: readonly Market[] = [
  {
    id: 'CN_A',
    zh: 'A股',
    en: 'CN A-Share',
    symbolHint: { zh: '代码如 600519 / 000001', en: 'Ticker e.g. 600519 / 000001' },
    nameHint: { zh: '名称如 贵州茅台', en: 'Name e.g. Kweichow Moutai' },
  },
  {
    id: 'ETF',
    zh: 'ETF',
    en: 'ETF',
    symbolHint: { zh: '代码如 510300 / 159915 / QQQ', en: 'Ticker e.g. 510300 / QQQ / SPY' },
    nameHint: { zh: '名称如 沪深300ETF', en: 'Name e.g. CSI 300 ETF' },
  },
  {
    id: 'FUND',
    zh: '基金',
    en: 'Mutual Fund',
    symbolHint: { zh: '6位基金代码如 110011 / 005827', en: '6-digit code e.g. 110011' },
    nameHint: { zh: '名称如 易方达优质精选', en: 'Name e.g. E-Fund Select' },
  },
  {
    id: 'GOLD',
    zh: '黄金',
    en: 'Gold',
    symbolHint: { zh: 'XAU(伦敦金) / AU0(沪金) / GC / 518880', en: 'XAU / AU0 / GC / GLD' },
    nameHint: { zh: '名称如 伦敦金现货 / 沪金主力', en: 'Name e.g. Spot Gold XAU' },
  },
  {
    id: 'FUTURES',
    zh: '期货',
    en: 'Futures',
    symbolHint: { zh: '国内如 IF0 / AU0 / AG0；外盘如 CL / GC', en: 'CN: IF0 / AU0; Global: CL / GC / ES' },
    nameHint: { zh: '名称如 沪深300股指 / 原油期货', en: 'Name e.g. Crude Oil / CSI300 Futures' },
  },
  {
    id: 'CRYPTO',
    zh: '比特币/加密',
    en: 'Crypto',
    symbolHint: { zh: '代码如 BTC / ETH / SOL', en: 'Ticker e.g. BTC / ETH / SOL' },
    nameHint: { zh: '名称如 比特币 / 以太坊', en: 'Name e.g. Bitcoin / Ethereum' },
  },
  {
    id: 'HK',
    zh: '港股',
    en: 'HK Equity',
    symbolHint: { zh: '代码如 00700 / 09988', en: 'Ticker e.g. 00700 / 09988' },
    nameHint: { zh: '名称如 腾讯控股', en: 'Name e.g. Tencent' },
  },
  {
    id: 'US',
    zh: '美股',
    en: 'US Equity',
    symbolHint: { zh: '代码如 NVDA / AAPL / TSLA', en: 'Ticker e.g. NVDA / AAPL' },
    nameHint: { zh: '名称如 英伟达 / 苹果', en: 'Name e.g. NVIDIA / Apple' },
  },
  {
    id: 'INDEX',
    zh: '指数',
    en: 'Index',
    symbolHint: { zh: '代码如 000001 / 399006 / HSI / NDX', en: 'Ticker e.g. 000001 / HSI / NDX' },
    nameHint: { zh: '名称如 上证指数 / 纳斯达克', en: 'Name e.g. SSE Composite / Nasdaq' },
  },
  {
    id: 'SECTOR',
    zh: '赛道',
    en: 'Sector',
    symbolHint: { zh: '自定义赛道代码如 AI_COMPUTE', en: 'Custom code e.g. AI_COMPUTE' },
    nameHint: { zh: '名称如 AI算力 / 高股息', en: 'Name e.g. AI Compute' },
  },
];

export const findMarket = (id: string) => INVEST_MARKETS.find((market) => market.id === id);

export interface Preset {
  market: string;
  symbol: string;
  name: Label;
  group: string;
  tags: string[];
}

export const QUICK_ADD_PRESETS: readonly Preset[] = [
  { market: 'ETF', symbol: '510300', name: { zh: '沪深300ETF', en: 'CSI 300 ETF' }, group: 'watchlist', tags: ['ETF', '宽基'] },
  {
    market: 'FUND',
    symbol: '110011',
    name: { zh: '易方达优质精选', en: 'E-Fund Quality Select' },
    group: 'watchlist',
    tags: ['公募基金', '消费'],
  },
  { market: 'GOLD', symbol: 'XAU', name: { zh: '伦敦金现货', en: 'Spot Gold (XAU)' }, group: 'watchlist', tags: ['黄金', '避险'] },
  {
    market: 'FUTURES',
    symbol: 'AU0',
    name: { zh: '沪金主力连续', en: 'SHFE Gold Futures' },
    group: 'watchlist',
    tags: ['期货', '黄金'],
  },
  { market: 'CRYPTO', symbol: 'BTC', name: { zh: '比特币', en: 'Bitcoin' }, group: 'watchlist', tags: ['比特币', '加密资产'] },
];

export interface Choice extends Label {
  id: string;
}

export const GROUPS: readonly Choice[] = [
  { id: 'holding', zh: '核心持仓', en: 'Core Holdings' },
  { id: 'watchlist', zh: '观察池', en: 'Watchlist' },
  { id: 'sector_track', zh: '赛道指数', en: 'Sector & Index' },
];

/** Every source an event can carry; "clipping" is listed but never offered as a filter. */
export const NEWS_SOURCES: readonly Choice[] = [
  { id: 'cls_telegraph', zh: '财联社', en: 'CLS' },
  { id: 'eastmoney', zh: '东方财富', en: 'Eastmoney' },
  { id: 'ths_telegraph', zh: '同花顺', en: '10jqka' },
  { id: 'manual', zh: '手动录入', en: 'Manual' },
  { id: 'clipping', zh: '剪藏', en: 'Clipping' },
];

export const SOURCE_FILTERS = NEWS_SOURCES.filter((source) => source.id !== 'clipping');

export interface Feed extends Choice {
  /** The name in the sync summary, shorter than the button's. */
  short: Label;
}

export const FEEDS: readonly Feed[] = [
  { id: 'cls', zh: '财联社', en: 'CLS', short: { zh: '财联社', en: 'CLS' } },
  { id: 'eastmoney', zh: '东方财富', en: 'Eastmoney', short: { zh: '东财', en: 'EM' } },
  { id: 'ths', zh: '同花顺', en: '10jqka', short: { zh: '同花顺', en: '10jqka' } },
];

/** A feed id's entry; an id the page does not know reads as the last feed. */
export const feedOf = (id: string): Feed => FEEDS.find((feed) => feed.id === id) ?? FEEDS[FEEDS.length - 1]!;

export const DIRECTIONS: readonly Choice[] = [
  { id: 'buy', zh: '买入 (Buy)', en: 'Buy' },
  { id: 'add', zh: '加仓 (Add)', en: 'Add' },
  { id: 'reduce', zh: '减仓 (Reduce)', en: 'Reduce' },
  { id: 'sell', zh: '卖出 (Sell)', en: 'Sell' },
  { id: 'observe', zh: '观察 (Observe)', en: 'Observe' },
];

export const PLAN_STATUSES: readonly Choice[] = [
  { id: 'planned', zh: '计划中', en: 'Planned' },
  { id: 'executed', zh: '已执行', en: 'Executed' },
  { id: 'reviewed', zh: '已复盘', en: 'Reviewed' },
  { id: 'cancelled', zh: '已取消', en: 'Cancelled' },
];

/** The label of `id` in `table`, or null when the table does not know it (callers show the raw id). */
export const labelIn = (table: readonly Choice[], id: string): Label | null =>
  table.find((choice) => choice.id === id) ?? null;
