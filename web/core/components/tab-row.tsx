import type { LucideIcon } from 'lucide-react';
import { useRef, type KeyboardEvent } from 'react';

export interface TabChoice<T extends string> {
  id: T;
  label: string;
  /** Shown beside the label once the section is wide enough. */
  icon?: LucideIcon;
}

interface Props<T extends string> {
  /** Names the row; `{idPrefix}-tab-{id}` and `{idPrefix}-panel-{id}` tie each tab to its panel. */
  label: string;
  idPrefix: string;
  tabs: readonly TabChoice<T>[];
  active: T;
  onSelect: (tab: T) => void;
}

/** A section's row of tabs: it scrolls sideways when too narrow, and arrow keys move between tabs. */
export function TabRow<T extends string>({ label, idPrefix, tabs, active, onSelect }: Props<T>) {
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  const onKeyDown = (event: KeyboardEvent, index: number) => {
    const step = event.key === 'ArrowRight' ? 1 : event.key === 'ArrowLeft' ? -1 : 0;
    if (!step) return;
    event.preventDefault();
    const next = (index + step + tabs.length) % tabs.length;
    onSelect(tabs[next]!.id);
    buttons.current[next]?.focus();
  };
  return (
    <div role="tablist" aria-label={label} className="qv-no-scrollbar flex gap-1 overflow-x-auto border-b border-slate-800">
      {tabs.map(({ id, label: text, icon: Icon }, index) => (
        <button
          key={id}
          ref={(element) => {
            buttons.current[index] = element;
          }}
          type="button"
          role="tab"
          id={`${idPrefix}-tab-${id}`}
          aria-selected={active === id}
          aria-controls={`${idPrefix}-panel-${id}`}
          tabIndex={active === id ? 0 : -1}
          onClick={() => onSelect(id)}
          onKeyDown={(event) => onKeyDown(event, index)}
          className={`-mb-px inline-flex shrink-0 items-center gap-1.5 border-b-2 px-2 py-2 text-xs whitespace-nowrap @md:px-3 @md:text-sm ${
            active === id
              ? 'border-indigo-500 font-medium text-indigo-200'
              : 'border-transparent text-slate-400 hover:text-slate-200'
          }`}
        >
          {Icon && <Icon size={15} aria-hidden="true" className="hidden @md:inline" />}
          {text}
        </button>
      ))}
    </div>
  );
}
