import { CheckCircle2, Circle } from 'lucide-react';
import type { Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { LIST_CAPS, firstOf, monthDay } from './brief-formats';
import type { FocusTodo } from './brief-types';
import { EmptyLine, PanelCard } from './panel-card';

interface Props {
  todos: FocusTodo[] | undefined;
  onToggle: (todo: FocusTodo) => void;
  onNavigate: Navigate;
}

/** High-priority and due to-dos, ticked off in place. */
export function FocusTodosPanel({ todos, onToggle, onNavigate }: Props) {
  const { tx } = useLocale();
  const shown = firstOf(todos, LIST_CAPS.focusTodos);
  return (
    <PanelCard
      title={tx('今日高优 / 到期 Todo', 'Priority & Due Todos')}
      links={[{ label: tx('全部待办 →', 'All Todos →'), target: 'todos' }]}
      onNavigate={onNavigate}
    >
      {shown.length === 0 ? (
        <EmptyLine>{tx('暂无 P0/P1 或今日到期任务', 'No P0/P1 or due tasks today')}</EmptyLine>
      ) : (
        <ul className="space-y-1">
          {shown.map((todo) => {
            const done = todo.status === 'done';
            return (
              <li key={todo.id} className="flex min-w-0 items-center gap-2 rounded-lg px-1 py-1 text-sm">
                <button
                  type="button"
                  role="checkbox"
                  aria-checked={done}
                  aria-label={todo.title}
                  onClick={() => onToggle(todo)}
                  className="shrink-0 rounded-full p-0.5 hover:bg-slate-800"
                >
                  {done ? (
                    <CheckCircle2 size={18} aria-hidden="true" className="text-emerald-400" />
                  ) : (
                    <Circle size={18} aria-hidden="true" className="text-slate-500" />
                  )}
                </button>
                <span className={`min-w-0 flex-1 break-words ${done ? 'text-slate-500 line-through' : 'text-slate-200'}`}>{todo.title}</span>
                {todo.due_at && <span className="shrink-0 text-xs text-slate-400">{monthDay(todo.due_at)}</span>}
                <span className="shrink-0 rounded bg-slate-800 px-1.5 py-0.5 text-[11px] text-slate-300">P{todo.priority}</span>
              </li>
            );
          })}
        </ul>
      )}
    </PanelCard>
  );
}
