import { api } from '../../core/api/api';
import { useSectionList } from '../../core/sections/use-section-list';
import { editedTodoBody, newTodoBody } from './todo-payload';
import type { Todo, TodoForm } from './todo-types';

const loadTodos = () => api.listTodos<Todo[]>('all');

/** Every to-do and the changes the page makes; toggle and delete failures change nothing. */
export function useTodos(refreshSignal: number | undefined) {
  const { items, loaded, error, submit, quietly } = useSectionList(loadTodos, refreshSignal);
  return {
    todos: items,
    loaded,
    error,
    create: (form: TodoForm) => submit(() => api.createTodo(newTodoBody(form))),
    save: (id: string, form: TodoForm) => submit(() => api.updateTodo(id, editedTodoBody(form))),
    toggle: (todo: Todo) =>
      quietly(() => api.updateTodo(todo.id, { status: todo.status === 'done' ? 'todo' : 'done' })),
    remove: (id: string) => quietly(() => api.deleteTodo(id)),
  };
}
