import { LayoutGrid, List, type LucideIcon } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import type { TodoView } from './todo-types';

/** The title and the switch between the flat list and the four quadrants. */
export function TodosHeader({ view, onView }: { view: TodoView; onView: (view: TodoView) => void }) {
  const { tx } = useLocale();
  const choices: { id: TodoView; label: string; icon: LucideIcon }[] = [
    { id: 'list', label: tx('列表', 'List'), icon: List },
    { id: 'quadrant', label: tx('四象限', 'Quadrants'), icon: LayoutGrid },
  ];
  return (
    <header className="flex flex-wrap items-start justify-between gap-3">
      <div className="min-w-0">
        <h1 className="text-lg font-semibold text-slate-100">{tx('待办任务（Todos）', 'Todos')}</h1>
        <p className="mt-0.5 text-xs text-slate-400">
          {tx(
            '支持到期日、自动联动提醒、P0~P3 四象限与在线编辑，跨端 WebSocket 实时同步',
            'Due dates, auto-linked reminders, P0–P3 quadrants & live WebSocket sync',
          )}
        </p>
      </div>
      <div role="group" aria-label={tx('视图', 'View')} className="flex shrink-0 rounded-lg border border-slate-700 p-0.5">
        {choices.map(({ id, label, icon: Icon }) => (
          <button
            key={id}
            type="button"
            aria-pressed={view === id}
            onClick={() => onView(id)}
            className={`inline-flex items-center gap-1 rounded-md px-2.5 py-1 text-xs ${
              view === id ? 'bg-indigo-600 text-white' : 'text-slate-300 hover:bg-slate-800'
            }`}
          >
            <Icon size={13} aria-hidden="true" />
            {label}
          </button>
        ))}
      </div>
    </header>
  );
}
