import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { editedTodoBody, newTodoBody } from './todo-payload';
import type { Todo, TodoForm } from './todo-types';

/**
 * Every to-do, loaded on mount and whenever `refreshSignal` changes, and the changes the page
 * makes. Load, create and save failures set `error` and a load that answers clears it; toggle and delete failures change nothing.
 */
export function useTodos(refreshSignal: number | undefined) {
  const [todos, setTodos] = useState<Todo[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [error, setError] = useState('');
  // Live events can start loads in quick succession: only the latest may store its answer.
  const latestLoad = useRef(0);

  const reload = useCallback(() => {
    const ticket = ++latestLoad.current;
    return api.listTodos<Todo[]>('all').then(
      (list) => {
        if (ticket !== latestLoad.current) return;
        setTodos(list);
        setLoaded(true);
        setError('');
      },
      (failure: unknown) => {
        if (ticket === latestLoad.current) setError(errorText(failure));
      },
    );
  }, []);

  useEffect(() => {
    void reload();
  }, [reload, refreshSignal]);

  /** Resolves true when the engine took the change, so a form may clear or close. */
  const submit = useCallback(
    async (request: () => Promise<unknown>) => {
      setError('');
      try {
        await request();
      } catch (failure) {
        setError(errorText(failure));
        return false;
      }
      await reload();
      return true;
    },
    [reload],
  );

  const quietly = useCallback(
    async (request: () => Promise<unknown>) => {
      try {
        await request();
      } catch {
        return;
      }
      await reload();
    },
    [reload],
  );

  return {
    todos,
    loaded,
    error,
    create: (form: TodoForm) => submit(() => api.createTodo(newTodoBody(form))),
    save: (id: string, form: TodoForm) => submit(() => api.updateTodo(id, editedTodoBody(form))),
    toggle: (todo: Todo) =>
      quietly(() => api.updateTodo(todo.id, { status: todo.status === 'done' ? 'todo' : 'done' })),
    remove: (id: string) => quietly(() => api.deleteTodo(id)),
  };
}
