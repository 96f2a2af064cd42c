import { DateTimeField } from '../../core/components/date-time-field';
import { EDIT_FORM, FIELD } from '../../core/components/field-styles';
import { EditFormButtons } from '../../core/components/edit-actions';
import { useTitledForm } from '../../core/components/use-titled-form';
import { useLocale } from '../../core/locale/locale-context';
import { wireToDateTimeInput } from '../../core/time/local-date-time';
import { ChoiceSelect } from './choice-select';
import { SEVERITIES, STATUSES, type Reminder, type ReminderEdit } from './reminder-types';

interface Props {
  reminder: Reminder;
  /** Resolves true when saved; the page then leaves edit mode. */
  onSave: (edit: ReminderEdit) => Promise<boolean>;
  onCancel: () => void;
}

/** A reminder's row in edit mode; it stays open with what was typed when the engine refuses it. */
export function ReminderEditForm({ reminder, onSave, onCancel }: Props) {
  const { tx } = useLocale();
  const { form: edit, change, submit, canSubmit } = useTitledForm<ReminderEdit>(
    () => ({
      title: reminder.title,
      body: reminder.body ?? '',
      triggerAt: wireToDateTimeInput(reminder.trigger_at),
      severity: reminder.severity,
      status: reminder.status,
    }),
    onSave,
  );

  return (
    <form
      noValidate
      onSubmit={(event) => void submit(event)}
      aria-label={tx('编辑提醒', 'Edit reminder')}
      className={EDIT_FORM}
    >
      <div className="flex flex-wrap gap-2">
        <input
          aria-label={tx('提醒标题', 'Reminder title')}
          value={edit.title}
          onChange={(event) => change({ title: event.target.value })}
          className={`${FIELD} min-w-0 flex-[1_1_12rem]`}
        />
        <input
          aria-label={tx('正文', 'Message body')}
          placeholder={tx('正文', 'Message body')}
          value={edit.body}
          onChange={(event) => change({ body: event.target.value })}
          className={`${FIELD} min-w-0 flex-[2_1_14rem]`}
        />
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <label className="flex items-center gap-1.5 text-xs text-slate-400">
          {tx('触发时间', 'Fires at')}
          <DateTimeField value={edit.triggerAt} onChange={(triggerAt) => change({ triggerAt })} />
        </label>
        <ChoiceSelect label={tx('提醒级别', 'Severity')} choices={SEVERITIES} value={edit.severity} onChange={(severity) => change({ severity })} />
        <ChoiceSelect label={tx('状态', 'Status')} choices={STATUSES} value={edit.status} onChange={(status) => change({ status })} />
        <EditFormButtons canSave={canSubmit} onCancel={onCancel} />
      </div>
    </form>
  );
}
