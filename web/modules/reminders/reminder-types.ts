/** A reminder as the engine answers it, in the fields this section reads. */
export interface Reminder {
  id: string;
  title: string;
  body?: string | null;
  trigger_at?: string | null;
  severity: string;
  /** "active", "fired", "snoozed" or "disabled". */
  status: string;
  last_fired_at?: string | null;
}

export type TriggerMode = 'relative' | 'absolute';
export type CountdownUnit = 'minutes' | 'hours' | 'days';

/** The create form as typed. */
export interface NewReminderForm {
  title: string;
  body: string;
  mode: TriggerMode;
  /** The countdown amount as typed; `countdownAmount` reads it. */
  amount: string;
  unit: CountdownUnit;
  /** A local date-and-time field text. */
  exact: string;
  severity: string;
}

/** The edit form of one reminder. */
export interface ReminderEdit {
  title: string;
  body: string;
  /** A local date-and-time field text. */
  triggerAt: string;
  severity: string;
  status: string;
}

/** A choice of a drop-down: the value sent and its label in Chinese and English. */
export interface Choice<T extends string = string> {
  value: T;
  zh: string;
  en: string;
}

export const SEVERITIES: readonly Choice[] = [
  { value: 'normal', zh: 'Normal 普通', en: 'Normal' },
  { value: 'critical', zh: 'Critical 强提醒', en: 'Critical' },
  { value: 'silent', zh: 'Silent 静默', en: 'Silent' },
];

export const STATUSES: readonly Choice[] = [
  { value: 'active', zh: '生效中 (active)', en: 'Active' },
  { value: 'fired', zh: '已触发 (fired)', en: 'Fired' },
  { value: 'snoozed', zh: '稍后 (snoozed)', en: 'Snoozed' },
  { value: 'disabled', zh: '停用 (disabled)', en: 'Disabled' },
];

export const UNITS: readonly (Choice<CountdownUnit> & { ms: number })[] = [
  { value: 'minutes', zh: '分钟后', en: 'min later', ms: 60_000 },
  { value: 'hours', zh: '小时后', en: 'hr later', ms: 3_600_000 },
  { value: 'days', zh: '天后', en: 'days later', ms: 86_400_000 },
];

export const EMPTY_REMINDER_FORM: NewReminderForm = {
  title: '',
  body: '',
  mode: 'relative',
  amount: '5',
  unit: 'minutes',
  exact: '',
  severity: 'normal',
};
