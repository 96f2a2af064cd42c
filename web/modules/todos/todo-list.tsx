import type { ReactNode } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import type { Todo } from './todo-types';

interface Props {
  todos: Todo[];
  loaded: boolean;
  renderTodo: (todo: Todo) => ReactNode;
}

/** Every to-do in the engine's order; the empty box only once a load has answered. */
export function TodoList({ todos, loaded, renderTodo }: Props) {
  const { tx } = useLocale();
  if (todos.length === 0) {
    if (!loaded) return null;
    return (
      <p className="rounded-xl border border-dashed border-slate-700 p-6 text-center text-sm text-slate-500">
        {tx('还没有待办任务，按上方输入框或 Option+Space 快速添加', 'No todos yet. Add one above or press Option+Space.')}
      </p>
    );
  }
  return (
    <ul aria-label={tx('待办列表', 'Todo list')} className="space-y-2">
      {todos.map((todo) => (
        <li key={todo.id}>{renderTodo(todo)}</li>
      ))}
    </ul>
  );
}
