import { Briefcase } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';

export type BusinessTab = 'pipeline' | 'crm';

interface Props {
  tab: BusinessTab;
  onTab: (tab: BusinessTab) => void;
  projectCount: number;
  contactCount: number;
}

/** The title and the two tabs, each naming how many records it holds. */
export function BusinessHeader({ tab, onTab, projectCount, contactCount }: Props) {
  const { tx } = useLocale();
  const tabs: { id: BusinessTab; label: string }[] = [
    { id: 'pipeline', label: `${tx('机会与项目', 'Projects')} (${projectCount})` },
    { id: 'crm', label: `${tx('人脉跟进 CRM', 'Contacts CRM')} (${contactCount})` },
  ];
  return (
    <header className="flex flex-wrap items-start justify-between gap-3">
      <div className="min-w-0">
        <h1 className="flex items-center gap-2 text-lg font-semibold text-slate-100">
          <Briefcase size={20} className="text-indigo-400" aria-hidden="true" />
          {tx('商业模块（机会漏斗 · 项目看板 · 轻量人脉 CRM）', 'Business Hub (Pipeline · Projects · Contacts CRM)')}
        </h1>
        <p className="mt-0.5 text-xs text-slate-400">
          {tx(
            '支持商业项目与人脉档案在线编辑，跟进日期到期自动同步到今日驾驶舱与本机/Bark 提醒',
            'Inline editing for projects & contacts; follow-up dates sync automatically to Today & reminders',
          )}
        </p>
      </div>
      <div role="group" aria-label={tx('分页', 'Tabs')} className="flex shrink-0 rounded-lg border border-slate-700 p-0.5">
        {tabs.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            aria-pressed={tab === id}
            onClick={() => onTab(id)}
            className={`rounded-md px-2.5 py-1 text-xs ${tab === id ? 'bg-indigo-600 text-white' : 'text-slate-300 hover:bg-slate-800'}`}
          >
            {label}
          </button>
        ))}
      </div>
    </header>
  );
}
