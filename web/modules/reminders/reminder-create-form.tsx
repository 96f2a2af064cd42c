import { Plus } from 'lucide-react';
import { DateTimeField } from '../../core/components/date-time-field';
import { CARD, FIELD, PRIMARY_BUTTON } from '../../core/components/field-styles';
import { useTitledForm } from '../../core/components/use-titled-form';
import { useLocale } from '../../core/locale/locale-context';
import { ChoiceSelect } from './choice-select';
import { EMPTY_REMINDER_FORM, SEVERITIES, UNITS, type NewReminderForm, type TriggerMode } from './reminder-types';
import { countdownAmount, MAX_COUNTDOWN, MIN_COUNTDOWN, typedAmount } from './trigger-time';

/** The form that adds a reminder by countdown or exact time; a refusal keeps what was typed. */
export function ReminderCreateForm({ onCreate }: { onCreate: (form: NewReminderForm) => Promise<boolean> }) {
  const { tx } = useLocale();
  const { form, change, submit, canSubmit } = useTitledForm(
    () => EMPTY_REMINDER_FORM,
    onCreate,
    // The mode, amount, unit and severity stay for the next reminder.
    { title: '', body: '', exact: '' },
  );
  const modes: { id: TriggerMode; label: string }[] = [
    { id: 'relative', label: tx('相对倒计时', 'Countdown') },
    { id: 'absolute', label: tx('指定日期时间', 'Exact Date/Time') },
  ];

  return (
    <form
      noValidate
      onSubmit={(event) => void submit(event)}
      aria-label={tx('新建提醒', 'New reminder')}
      className={`${CARD} space-y-3`}
    >
      <div className="flex flex-wrap gap-2">
        <input
          aria-label={tx('提醒标题', 'Reminder title')}
          placeholder={tx('提醒标题（如：1 小时后复盘交易计划）*', 'Reminder title (e.g. Review trade plan in 1h) *')}
          value={form.title}
          onChange={(event) => change({ title: event.target.value })}
          className={`${FIELD} min-w-0 flex-[1_1_14rem]`}
        />
        <input
          aria-label={tx('提醒正文', 'Details')}
          placeholder={tx('提醒正文（可选）', 'Details (optional)')}
          value={form.body}
          onChange={(event) => change({ body: event.target.value })}
          className={`${FIELD} min-w-0 flex-[1_1_14rem]`}
        />
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <div role="group" aria-label={tx('触发方式', 'Trigger')} className="flex rounded-lg border border-slate-700 p-0.5">
          {modes.map((mode) => (
            <button
              key={mode.id}
              type="button"
              aria-pressed={form.mode === mode.id}
              onClick={() => change({ mode: mode.id })}
              className={`rounded-md px-2.5 py-1 text-xs ${
                form.mode === mode.id ? 'bg-indigo-600 text-white' : 'text-slate-300 hover:bg-slate-800'
              }`}
            >
              {mode.label}
            </button>
          ))}
        </div>
        {form.mode === 'relative' ? (
          <>
            <input
              type="number"
              aria-label={tx('倒计时数值', 'Countdown amount')}
              min={MIN_COUNTDOWN}
              max={MAX_COUNTDOWN}
              step={1}
              value={form.amount}
              onChange={(event) => change({ amount: typedAmount(event.target.value) })}
              onBlur={() => change({ amount: String(countdownAmount(form.amount)) })}
              className={`${FIELD} w-24`}
            />
            <ChoiceSelect
              label={tx('倒计时单位', 'Countdown unit')}
              choices={UNITS}
              value={form.unit}
              onChange={(unit) => change({ unit: unit as NewReminderForm['unit'] })}
            />
          </>
        ) : (
          <label className="flex items-center gap-1.5 text-xs text-slate-400">
            {tx('提醒时间', 'Remind at')}
            <DateTimeField value={form.exact} onChange={(exact) => change({ exact })} />
          </label>
        )}
        <ChoiceSelect
          label={tx('提醒级别', 'Severity')}
          choices={SEVERITIES}
          value={form.severity}
          onChange={(severity) => change({ severity })}
        />
        <button type="submit" disabled={!canSubmit} className={`${PRIMARY_BUTTON} ml-auto`}>
          <Plus size={14} aria-hidden="true" />
          {tx('创建提醒', 'Add Reminder')}
        </button>
      </div>
    </form>
  );
}
