import { BarChart3, History, Settings2, type LucideIcon } from 'lucide-react';
import { useRef, type KeyboardEvent } from 'react';
import { useLocale } from '../../core/locale/locale-context';

export type ModelsTab = 'config' | 'usage' | 'history';

const TABS: readonly { id: ModelsTab; zh: string; en: string; icon: LucideIcon }[] = [
  { id: 'config', zh: '模型与接口配置', en: 'Providers & Models', icon: Settings2 },
  { id: 'usage', zh: '使用额度与统计', en: 'Quota & Usage', icon: BarChart3 },
  { id: 'history', zh: '历史对话与调用明细', en: 'History & Call Logs', icon: History },
];

/** The three tabs of the models page; arrow keys move between them. */
export function ModelsTabs({ active, onSelect }: { active: ModelsTab; onSelect: (tab: ModelsTab) => void }) {
  const { tx } = useLocale();
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  const onKeyDown = (event: KeyboardEvent, index: number) => {
    const step = event.key === 'ArrowRight' ? 1 : event.key === 'ArrowLeft' ? -1 : 0;
    if (!step) return;
    event.preventDefault();
    const next = (index + step + TABS.length) % TABS.length;
    onSelect(TABS[next]!.id);
    buttons.current[next]?.focus();
  };
  return (
    <div role="tablist" aria-label="LLM" className="qv-no-scrollbar flex gap-1 overflow-x-auto border-b border-slate-800">
      {TABS.map(({ id, zh, en, icon: Icon }, index) => (
        <button
          key={id}
          ref={(element) => {
            buttons.current[index] = element;
          }}
          type="button"
          role="tab"
          id={`llm-tab-${id}`}
          aria-selected={active === id}
          aria-controls={`llm-panel-${id}`}
          tabIndex={active === id ? 0 : -1}
          onClick={() => onSelect(id)}
          onKeyDown={(event) => onKeyDown(event, index)}
          className={`-mb-px inline-flex shrink-0 items-center gap-1.5 border-b-2 px-2 py-2 text-xs @md:px-3 @md:text-sm ${
            active === id
              ? 'border-indigo-500 font-medium text-indigo-200'
              : 'border-transparent text-slate-400 hover:text-slate-200'
          }`}
        >
          <Icon size={15} aria-hidden="true" className="hidden @md:inline" />
          {tx(zh, en)}
        </button>
      ))}
    </div>
  );
}
