import { Bell, CalendarDays } from 'lucide-react';
import type { ReactNode } from 'react';
import { DateTimeField } from '../../core/components/date-time-field';
import { FIELD } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { PrioritySelect } from './priority-select';
import type { TodoForm } from './todo-types';

/** The words of one form: the create form and the edit form phrase the same fields differently. */
export interface TodoFieldTexts {
  title: string;
  rrule: string;
  description: string;
  descriptionLabel: string;
  due: string;
  reminder: string;
  remindAt: string;
  remindAtPlaceholder?: string;
}

interface Props {
  form: TodoForm;
  change: (changes: Partial<TodoForm>) => void;
  texts: TodoFieldTexts;
  /** The create form shows its reminder as a switch with icons, the edit form as a checkbox. */
  asSwitch: boolean;
  /** The form's buttons, at the end of the time line. */
  children: ReactNode;
}

/** The fields of both to-do forms: title, priority, rule, notes, due time and reminder. */
export function TodoFormFields({ form, change, texts, asSwitch, children }: Props) {
  const { tx } = useLocale();
  return (
    <>
      <div className="flex flex-wrap gap-2">
        <input
          aria-label={tx('待办标题', 'Todo title')}
          placeholder={texts.title}
          value={form.title}
          onChange={(event) => change({ title: event.target.value })}
          className={`${FIELD} min-w-0 flex-[2_1_12rem]`}
        />
        <PrioritySelect value={form.priority} onChange={(priority) => change({ priority })} />
        <input
          aria-label={tx('重复规则', 'Recurrence rule')}
          placeholder={texts.rrule}
          value={form.rrule}
          onChange={(event) => change({ rrule: event.target.value })}
          className={`${FIELD} min-w-0 flex-[1_1_10rem]`}
        />
      </div>
      <input
        aria-label={texts.descriptionLabel}
        placeholder={texts.description}
        value={form.description}
        onChange={(event) => change({ description: event.target.value })}
        className={`${FIELD} w-full`}
      />
      <div className="flex flex-wrap items-center gap-x-3 gap-y-2 text-xs text-slate-400">
        <label className="flex flex-wrap items-center gap-1.5">
          {asSwitch && <CalendarDays size={14} aria-hidden="true" />}
          {texts.due}
          <DateTimeField value={form.due} onChange={(due) => change({ due })} />
        </label>
        <label className="flex items-center gap-1.5">
          <input
            type="checkbox"
            role={asSwitch ? 'switch' : undefined}
            checked={form.reminderOn}
            onChange={(event) => change({ reminderOn: event.target.checked })}
            className="accent-emerald-500"
          />
          {asSwitch && <Bell size={14} aria-hidden="true" />}
          {texts.reminder}
        </label>
        {form.reminderOn && (
          <label className="flex flex-wrap items-center gap-1.5">
            {texts.remindAt}
            <DateTimeField
              value={form.remindAt}
              placeholder={texts.remindAtPlaceholder}
              onChange={(remindAt) => change({ remindAt })}
            />
          </label>
        )}
        <div className="ml-auto flex flex-wrap gap-2">{children}</div>
      </div>
    </>
  );
}
