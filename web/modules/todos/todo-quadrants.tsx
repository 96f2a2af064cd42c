import type { ReactNode } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { PRIORITIES } from './todo-priorities';
import type { Todo } from './todo-types';

interface Props {
  todos: Todo[];
  renderTodo: (todo: Todo) => ReactNode;
}

/** The open to-dos in four boxes by priority; done ones and unknown priorities stay out. */
export function TodoQuadrants({ todos, renderTodo }: Props) {
  const { tx } = useLocale();
  return (
    <div className="grid gap-3 md:grid-cols-2">
      {PRIORITIES.map((priority) => {
        const heading = tx(priority.quadrant.zh, priority.quadrant.en);
        const open = todos.filter((todo) => todo.priority === priority.value && todo.status !== 'done');
        return (
          <section
            key={priority.value}
            aria-label={heading}
            className={`qv-surface-card min-w-0 rounded-xl border bg-slate-900/60 p-3 ${priority.frame}`}
          >
            <h2 className="mb-2 flex items-center justify-between gap-2 text-sm font-semibold text-slate-100">
              <span className="min-w-0 break-words">{heading}</span>
              <span className={`shrink-0 rounded-md border px-1.5 text-xs ${priority.tint}`}>{open.length}</span>
            </h2>
            {open.length === 0 ? (
              <p className="py-3 text-center text-xs text-slate-500">{tx('暂无', 'None')}</p>
            ) : (
              <ul className="space-y-2">
                {open.map((todo) => (
                  <li key={todo.id}>{renderTodo(todo)}</li>
                ))}
              </ul>
            )}
          </section>
        );
      })}
    </div>
  );
}
