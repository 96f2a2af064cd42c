import { useState } from 'react';
import { ErrorBanner } from '../../core/components/error-banner';
import type { InspectItem } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { TodoCreateForm } from './todo-create-form';
import { TodoEditForm } from './todo-edit-form';
import { inspectTodo } from './todo-inspect';
import { TodoList } from './todo-list';
import { TodoQuadrants } from './todo-quadrants';
import { TodoRow } from './todo-row';
import type { Todo, TodoView } from './todo-types';
import { TodosHeader } from './todos-header';
import { useTodos } from './use-todos';

interface Props {
  refreshSignal?: number;
  onSelectInspect?: (item: InspectItem) => void;
}

/** The to-dos section: a create form, then every to-do as a list or in four priority quadrants. */
export function TodosPage({ refreshSignal, onSelectInspect }: Props) {
  const locale = useLocale();
  const [view, setView] = useState<TodoView>('list');
  const [editingId, setEditingId] = useState<string | null>(null);
  const { todos, loaded, error, create, save, toggle, remove } = useTodos(refreshSignal);

  const renderTodo = (todo: Todo) =>
    todo.id === editingId ? (
      <TodoEditForm
        todo={todo}
        onCancel={() => setEditingId(null)}
        onSave={async (form) => {
          const saved = await save(todo.id, form);
          if (saved) setEditingId(null);
          return saved;
        }}
      />
    ) : (
      <TodoRow
        todo={todo}
        onToggle={() => void toggle(todo)}
        onEdit={() => setEditingId(todo.id)}
        onDelete={() => void remove(todo.id)}
        onInspect={() => onSelectInspect?.(inspectTodo(todo, locale))}
      />
    );

  return (
    <section aria-label={locale.tx('待办任务', 'Todos')} className="min-w-0 space-y-4 overflow-x-hidden">
      <TodosHeader view={view} onView={setView} />
      <TodoCreateForm onCreate={create} />
      <ErrorBanner message={error} />
      {view === 'list' ? (
        <TodoList todos={todos} loaded={loaded} renderTodo={renderTodo} />
      ) : (
        <TodoQuadrants todos={todos} renderTodo={renderTodo} />
      )}
    </section>
  );
}
