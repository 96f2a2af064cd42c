import type { InspectItem } from '../../core/frame/frame-types';
import type { LocaleContextValue } from '../../core/locale/locale-context';
import { formatLocalDateTime } from '../../core/time/local-date-time';
import { priorityOf } from './todo-priorities';
import type { Todo } from './todo-types';

/** What the inspector shows for a to-do: its notes, status and priority, then its times. */
export function inspectTodo(todo: Todo, { locale, tx }: Pick<LocaleContextValue, 'locale' | 'tx'>): InspectItem {
  const lines: string[] = [];
  if (todo.description) lines.push(todo.description, '');
  lines.push(`${tx('状态: ', 'Status: ')}${todo.status} · ${tx('优先级: ', 'Priority: ')}${priorityOf(todo.priority).chip}`);
  if (todo.due_at) lines.push(`${tx('到期: ', 'Due: ')}${formatLocalDateTime(todo.due_at, locale)}`);
  if (todo.remind_at) lines.push(`${tx('提醒: ', 'Remind: ')}${formatLocalDateTime(todo.remind_at, locale)}`);
  return { title: todo.title, body: lines.join('\n') };
}
