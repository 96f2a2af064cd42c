import { TabRow } from '../../core/components/tab-row';
import { useLocale } from '../../core/locale/locale-context';
import type { Label } from './markets';

export type InvestingTab = 'assets' | 'catalysts' | 'plans';

const TABS: readonly (Label & { id: InvestingTab })[] = [
  { id: 'assets', zh: '自选与赛道池', en: 'Watchlist & Sectors' },
  { id: 'catalysts', zh: '催化电报流', en: 'News & Catalysts' },
  { id: 'plans', zh: '交易计划与复盘', en: 'Trade Plans' },
];

/** The page's tabs. */
export function InvestingTabs({ active, onSelect }: { active: InvestingTab; onSelect: (tab: InvestingTab) => void }) {
  const { tx } = useLocale();
  const tabs = TABS.map(({ id, zh, en }) => ({ id, label: tx(zh, en) }));
  return <TabRow label={tx('投资助手', 'Investing')} idPrefix="investing" tabs={tabs} active={active} onSelect={onSelect} />;
}
