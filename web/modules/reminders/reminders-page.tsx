import { useState } from 'react';
import { ErrorBanner } from '../../core/components/error-banner';
import { useLocale } from '../../core/locale/locale-context';
import { ReminderCreateForm } from './reminder-create-form';
import { ReminderEditForm } from './reminder-edit-form';
import { ReminderRow } from './reminder-row';
import { RemindersHeader } from './reminders-header';
import { useReminders } from './use-reminders';

/** The reminders section: a test push, a create form and every reminder of the engine. */
export function RemindersPage({ refreshSignal }: { refreshSignal?: number }) {
  const { tx } = useLocale();
  const [editingId, setEditingId] = useState<string | null>(null);
  const { reminders, loaded, error, receipt, create, save, remove, testPush } = useReminders(refreshSignal);

  return (
    <section aria-label={tx('提醒引擎', 'Reminders')} className="min-w-0 space-y-4 overflow-x-hidden">
      <RemindersHeader onTestPush={() => void testPush()} />
      {receipt && (
        <p role="status" className="rounded-lg border border-cyan-500/40 bg-cyan-500/10 px-3 py-2 text-xs break-words text-cyan-200">
          {tx('推送回执：', 'Push receipt: ')}
          {receipt}
        </p>
      )}
      <ErrorBanner message={error} />
      <ReminderCreateForm onCreate={create} />
      {reminders.length === 0 ? (
        loaded && (
          <p className="rounded-xl border border-dashed border-slate-700 p-6 text-center text-sm text-slate-500">
            {tx('暂无定时提醒', 'No reminders yet')}
          </p>
        )
      ) : (
        <ul aria-label={tx('提醒列表', 'Reminder list')} className="space-y-2">
          {reminders.map((reminder) => (
            <li key={reminder.id}>
              {reminder.id === editingId ? (
                <ReminderEditForm
                  reminder={reminder}
                  onCancel={() => setEditingId(null)}
                  onSave={async (edit) => {
                    const saved = await save(reminder.id, edit);
                    if (saved) setEditingId(null);
                    return saved;
                  }}
                />
              ) : (
                <ReminderRow reminder={reminder} onEdit={() => setEditingId(reminder.id)} onDelete={() => void remove(reminder.id)} />
              )}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
