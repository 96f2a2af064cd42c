import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { useSectionList } from '../../core/sections/use-section-list';
import { dateTimeInputToWire } from '../../core/time/local-date-time';
import { pushReceiptText, TEST_PUSH_MESSAGE, type TestPushAnswer } from './push-receipt';
import type { NewReminderForm, Reminder, ReminderEdit } from './reminder-types';
import { newTriggerTime } from './trigger-time';

const loadReminders = () => api.listReminders<Reminder[]>();

/** Every reminder, the changes the page makes, and the receipt of the last test push. */
export function useReminders(refreshSignal: number | undefined) {
  const { tx } = useLocale();
  const { items, loaded, error, setError, submit, quietly } = useSectionList(loadReminders, refreshSignal);
  const [receipt, setReceipt] = useState('');

  /** Resolves true when created; a time that cannot be formed is refused here and nothing is sent. */
  const create = async (form: NewReminderForm) => {
    const trigger_at = newTriggerTime(form, new Date());
    if (!trigger_at) {
      setError(tx('请选择有效的提醒时间', 'Please choose a valid reminder time'));
      return false;
    }
    const body = form.body.trim();
    return submit(() =>
      api.createReminder({
        title: form.title.trim(),
        ...(body ? { body } : {}),
        trigger_type: 'once',
        trigger_at,
        severity: form.severity,
        deep_link: '/todos',
      }),
    );
  };

  const save = (id: string, edit: ReminderEdit) =>
    submit(() =>
      api.updateReminder(id, {
        title: edit.title.trim(),
        body: edit.body.trim() || null,
        trigger_at: dateTimeInputToWire(edit.triggerAt),
        severity: edit.severity,
        status: edit.status,
      }),
    );

  const testPush = async () => {
    setReceipt(tx('发送中...', 'Sending...'));
    try {
      setReceipt(pushReceiptText(await api.testPush<TestPushAnswer>(TEST_PUSH_MESSAGE), tx));
    } catch (failure) {
      setReceipt(errorText(failure));
    }
  };

  return {
    reminders: items,
    loaded,
    error,
    receipt,
    create,
    save,
    remove: (id: string) => quietly(() => api.deleteReminder(id)),
    testPush,
  };
}
