import { Bell, CalendarDays, CircleCheck, Circle, Repeat } from 'lucide-react';
import type { ReactNode } from 'react';
import { RowActions } from '../../core/components/edit-actions';
import { useLocale } from '../../core/locale/locale-context';
import { formatLocalDateTime } from '../../core/time/local-date-time';
import { priorityOf } from './todo-priorities';
import type { Todo } from './todo-types';

interface Props {
  todo: Todo;
  onToggle: () => void;
  onEdit: () => void;
  onDelete: () => void;
  onInspect: () => void;
}

function Chip({ className, children }: { className: string; children: ReactNode }) {
  return (
    <span className={`inline-flex max-w-full items-center gap-1 rounded-md border px-1.5 py-0.5 break-all ${className}`}>
      {children}
    </span>
  );
}

/** A to-do in view mode: the done toggle, what it is and when, and its edit and delete buttons. */
export function TodoRow({ todo, onToggle, onEdit, onDelete, onInspect }: Props) {
  const { locale, tx } = useLocale();
  const done = todo.status === 'done';
  const priority = priorityOf(todo.priority);
  const when = (value: string) => formatLocalDateTime(value, locale);
  return (
    <div className="qv-surface-card flex items-start gap-2 rounded-xl border border-slate-800 bg-slate-900 p-3">
      <button
        type="button"
        onClick={onToggle}
        aria-pressed={done}
        aria-label={done ? tx('标记为未完成', 'Mark as open') : tx('标记为完成', 'Mark as done')}
        className="mt-0.5 shrink-0 text-slate-400 hover:text-emerald-400"
      >
        {done ? <CircleCheck size={20} className="text-emerald-400" aria-hidden="true" /> : <Circle size={20} aria-hidden="true" />}
      </button>
      <button type="button" onClick={onInspect} className="min-w-0 flex-1 text-left">
        <span className={`block text-sm font-medium break-words ${done ? 'text-slate-500 line-through' : 'text-slate-100'}`}>
          {todo.title}
        </span>
        {todo.description && <span className="block truncate text-xs text-slate-400">{todo.description}</span>}
        <span className="mt-1 flex flex-wrap gap-1.5 text-[11px]">
          <Chip className={priority.tint}>{priority.chip}</Chip>
          {todo.due_at && (
            <Chip className="border-amber-500/40 text-amber-300">
              <CalendarDays size={11} aria-hidden="true" />
              {tx('到期 ', 'Due ')}
              {when(todo.due_at)}
            </Chip>
          )}
          {todo.remind_at && !done && (
            <Chip className="border-emerald-500/40 text-emerald-300">
              <Bell size={11} aria-hidden="true" />
              {tx('提醒 ', 'Remind ')}
              {when(todo.remind_at)}
            </Chip>
          )}
          {todo.rrule && (
            <Chip className="border-cyan-500/40 text-cyan-300">
              <Repeat size={11} aria-hidden="true" />
              {todo.rrule}
            </Chip>
          )}
        </span>
      </button>
      <RowActions editLabel={tx('编辑待办', 'Edit todo')} deleteLabel={tx('删除待办', 'Delete todo')} onEdit={onEdit} onDelete={onDelete} />
    </div>
  );
}
