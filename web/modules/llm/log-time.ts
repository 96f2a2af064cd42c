import { localeDateTimeText } from '../../core/time/local-date-time';

/**
 * A record time as local month-day hour:minute:second (two digits each, with the year); a value
 * that is no date shows as its first 19 characters with "T" as a space; an empty one as nothing.
 */
export function formatLogTime(value: string | null | undefined, locale: string): string {
  if (!value) return '';
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return value.slice(0, 19).replace('T', ' ');
  return localeDateTimeText(date, locale, true);
}
