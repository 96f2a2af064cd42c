import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import type { StudyTab } from './study-types';

interface Props {
  tab: StudyTab;
  materialsCount: number;
  unmasteredCount: number;
  onTab: (tab: StudyTab) => void;
}

/** The four tabs; the bar wraps on narrow screens. */
export function StudyTabs({ tab, materialsCount, unmasteredCount, onTab }: Props) {
  const { tx } = useLocale();
  const tabs: { id: StudyTab; label: string }[] = [
    { id: 'quiz', label: tx('针对性出题与批改', 'Targeted Quiz') },
    { id: 'materials', label: fillPlaceholders(tx('校内资料库 ({n})', 'Materials ({n})'), { n: materialsCount }) },
    { id: 'mistakes', label: fillPlaceholders(tx('错题本 ({n})', 'Mistakes ({n})'), { n: unmasteredCount }) },
    { id: 'tutor', label: tx('AI 双模式讲题', 'AI Tutor') },
  ];
  return (
    <div role="tablist" className="flex flex-wrap gap-2 border-b border-slate-800 pb-2">
      {tabs.map((entry) => (
        <button
          key={entry.id}
          type="button"
          role="tab"
          aria-selected={tab === entry.id}
          onClick={() => onTab(entry.id)}
          className={`rounded-lg px-3 py-1.5 text-sm ${
            tab === entry.id ? 'bg-indigo-600 text-white' : 'text-slate-300 hover:bg-slate-800'
          }`}
        >
          {entry.label}
        </button>
      ))}
    </div>
  );
}
