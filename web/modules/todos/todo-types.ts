/** A to-do as the engine answers it, in the fields this section reads. */
export interface Todo {
  id: string;
  title: string;
  description?: string | null;
  priority: number;
  /** "done", or an open value such as "todo". */
  status: string;
  due_at?: string | null;
  remind_at?: string | null;
  rrule?: string | null;
}

/** The fields of the create form and of the edit form, as typed. */
export interface TodoForm {
  title: string;
  description: string;
  priority: number;
  /** Local date-and-time field texts. */
  due: string;
  remindAt: string;
  reminderOn: boolean;
  rrule: string;
}

export const EMPTY_TODO_FORM: TodoForm = {
  title: '',
  description: '',
  priority: 2,
  due: '',
  remindAt: '',
  reminderOn: true,
  rrule: '',
};

export type TodoView = 'list' | 'quadrant';
