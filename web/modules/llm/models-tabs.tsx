import { BarChart3, History, Settings2, type LucideIcon } from 'lucide-react';
import { TabRow } from '../../core/components/tab-row';
import { useLocale } from '../../core/locale/locale-context';

export type ModelsTab = 'config' | 'usage' | 'history';

const TABS: readonly { id: ModelsTab; zh: string; en: string; icon: LucideIcon }[] = [
  { id: 'config', zh: '模型与接口配置', en: 'Providers & Models', icon: Settings2 },
  { id: 'usage', zh: '使用额度与统计', en: 'Quota & Usage', icon: BarChart3 },
  { id: 'history', zh: '历史对话与调用明细', en: 'History & Call Logs', icon: History },
];

/** The three tabs of the models page. */
export function ModelsTabs({ active, onSelect }: { active: ModelsTab; onSelect: (tab: ModelsTab) => void }) {
  const { tx } = useLocale();
  const tabs = TABS.map(({ id, zh, en, icon }) => ({ id, label: tx(zh, en), icon }));
  return <TabRow label="LLM" idPrefix="llm" tabs={tabs} active={active} onSelect={onSelect} />;
}
