import { dateTimeInputToWire, wireToDateTimeInput } from '../../core/time/local-date-time';
import type { Todo, TodoForm } from './todo-types';

/**
 * The due and reminder fields a form sends. With the switch on the reminder falls back to the due
 * time; the engine links a reminder only when `enable_reminder` is true, which needs a time.
 */
export function reminderFields(form: TodoForm) {
  const due_at = dateTimeInputToWire(form.due);
  const remind_at = form.reminderOn ? (dateTimeInputToWire(form.remindAt) ?? due_at) : null;
  return { due_at, remind_at, enable_reminder: form.reminderOn && remind_at !== null };
}

/** The body of a new to-do: an empty description is left out. */
export function newTodoBody(form: TodoForm) {
  const description = form.description.trim();
  return {
    title: form.title.trim(),
    ...(description ? { description } : {}),
    priority: form.priority,
    ...reminderFields(form),
    rrule: form.rrule.trim() || null,
  };
}

/** The body of an edit: an emptied description or rule is cleared. */
export function editedTodoBody(form: TodoForm) {
  return {
    title: form.title.trim(),
    description: form.description.trim() || null,
    priority: form.priority,
    ...reminderFields(form),
    rrule: form.rrule.trim() || null,
  };
}

/** The edit form of a stored to-do: times in local field form, the switch on when it has a reminder. */
export function formOfTodo(todo: Todo): TodoForm {
  return {
    title: todo.title,
    description: todo.description ?? '',
    priority: todo.priority,
    due: wireToDateTimeInput(todo.due_at),
    remindAt: wireToDateTimeInput(todo.remind_at),
    reminderOn: Boolean(todo.remind_at),
    rrule: todo.rrule ?? '',
  };
}
