import { localIso, parseDateTime } from '../../core/time/local-date-time';
import { UNITS, type NewReminderForm } from './reminder-types';

export const MIN_COUNTDOWN = 1;
export const MAX_COUNTDOWN = 365;

/**
 * The countdown amount a typed text stands for: a whole number from 1 to 365. Below 1, blank or
 * no number gives 1; above 365 gives 365; a fraction is cut to its whole part.
 */
export function countdownAmount(text: string): number {
  const value = Math.trunc(Number(text));
  if (!text.trim() || !Number.isFinite(value)) return MIN_COUNTDOWN;
  return Math.min(MAX_COUNTDOWN, Math.max(MIN_COUNTDOWN, value));
}

/**
 * What the amount field keeps while the user types: a number out of range is pulled back into it
 * at once; an empty or partial text stays, so a new number can be typed.
 */
export function typedAmount(text: string): string {
  const value = Number(text);
  if (!text.trim() || !Number.isFinite(value)) return text;
  if (value < MIN_COUNTDOWN) return String(MIN_COUNTDOWN);
  if (value > MAX_COUNTDOWN) return String(MAX_COUNTDOWN);
  return text;
}

/**
 * The trigger time of a new reminder as local ISO text: `now` plus the countdown, or the exact
 * date-and-time as typed; null when the exact field is blank or no date.
 */
export function newTriggerTime(form: NewReminderForm, now: Date): string | null {
  if (form.mode === 'absolute') {
    const date = parseDateTime(form.exact);
    return date ? localIso(date) : null;
  }
  const unit = UNITS.find((choice) => choice.value === form.unit) ?? UNITS[0]!;
  return localIso(new Date(now.getTime() + countdownAmount(form.amount) * unit.ms));
}
