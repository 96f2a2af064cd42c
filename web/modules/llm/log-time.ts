/**
 * A record time as local month-day hour:minute:second (two digits each, with the year); a value
 * that is no date shows as its first 19 characters with "T" as a space; an empty one as nothing.
 */
export function formatLogTime(value: string | null | undefined, locale: string): string {
  if (!value) return '';
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return value.slice(0, 19).replace('T', ' ');
  return date.toLocaleString(locale, {
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
    hour12: false,
  });
}
