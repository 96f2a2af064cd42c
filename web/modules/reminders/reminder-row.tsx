import { RowActions } from '../../core/components/edit-actions';
import { useLocale } from '../../core/locale/locale-context';
import { formatLocalDateTime } from '../../core/time/local-date-time';
import type { Reminder } from './reminder-types';

interface Props {
  reminder: Reminder;
  onEdit: () => void;
  onDelete: () => void;
}
const CHIP = 'rounded-md border px-1.5 py-0.5 text-[11px] font-medium';

const SEVERITY_TINTS: Record<string, string> = {
  critical: 'border-rose-500/40 text-rose-300',
  silent: 'border-slate-600 text-slate-400',
};

/** A reminder in view mode: title, status and severity, body, when it fires and last fired. */
export function ReminderRow({ reminder, onEdit, onDelete }: Props) {
  const { locale, tx } = useLocale();
  const active = reminder.status === 'active';
  return (
    <div className="qv-surface-card flex items-start gap-2 rounded-xl border border-slate-800 bg-slate-900 p-3">
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-1.5">
          <span className="min-w-0 text-sm font-medium break-words text-slate-100">{reminder.title}</span>
          <span
            className={`${CHIP} uppercase ${
              active ? 'border-emerald-500/40 bg-emerald-500/15 text-emerald-300' : 'border-slate-600 bg-slate-700/30 text-slate-400'
            }`}
          >
            {reminder.status}
          </span>
          <span className={`${CHIP} ${SEVERITY_TINTS[reminder.severity] ?? 'border-indigo-500/40 text-indigo-300'}`}>{reminder.severity}</span>
        </div>
        {reminder.body && <p className="mt-1 text-xs break-words whitespace-pre-wrap text-slate-300">{reminder.body}</p>}
        <p className="mt-1 text-xs text-slate-400">
          {tx('触发时间：', 'Fires at: ')}
          {reminder.trigger_at ? formatLocalDateTime(reminder.trigger_at, locale) : '-'}
          {reminder.last_fired_at &&
            `${tx(' · 上次触发：', ' · Last fired: ')}${formatLocalDateTime(reminder.last_fired_at, locale)}`}
        </p>
      </div>
      <RowActions editLabel={tx('编辑提醒', 'Edit reminder')} deleteLabel={tx('删除提醒', 'Delete reminder')} onEdit={onEdit} onDelete={onDelete} />
    </div>
  );
}
