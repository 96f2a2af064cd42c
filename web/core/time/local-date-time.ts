// Times between the page's date-and-time fields and the engine. The engine answers times with the
// offset of its machine's zone; the page sends local times back with the browser's own offset, so
// a date cut from the text is the day the user meant.

const pad = (value: number, width = 2) => String(Math.abs(value)).padStart(width, '0');

// A date and a time with minutes, optional seconds and fraction, then no offset (local), "Z" or ±HH:MM.
const DATE_TIME = /^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|[+-]\d{2}:\d{2})?$/;

/**
 * The moment `text` names, or null when it is no date and time (a loose text, a 31st of February,
 * an hour 24). Without an offset the text is read as the browser's local time.
 */
export function parseDateTime(text: string): Date | null {
  const match = DATE_TIME.exec(text.trim());
  if (!match) return null;
  const [year, month, day, hours, minutes, seconds] = match.slice(1, 7).map((part) => Number(part ?? 0)) as number[];
  const offset = match[7];
  if (month! < 1 || month! > 12 || hours! > 23 || minutes! > 59 || seconds! > 59) return null;
  // The calendar check: Date rolls a day past the month's end over, so the day must survive.
  const calendar = new Date(Date.UTC(year!, month! - 1, day!));
  if (calendar.getUTCDate() !== day || calendar.getUTCMonth() !== month! - 1) return null;
  if (offset) return new Date(text.trim().replace(' ', 'T'));
  // Set field by field: the Date constructor would read a year below 100 as 19xx.
  const date = new Date(0);
  date.setFullYear(year!, month! - 1, day!);
  date.setHours(hours!, minutes!, seconds!, 0);
  return date;
}

/** `date` as ISO 8601 text in the browser's zone: `2026-12-14T09:30:00+08:00`. */
export function localIso(date: Date): string {
  const offsetMinutes = -date.getTimezoneOffset();
  const sign = offsetMinutes < 0 ? '-' : '+';
  return (
    `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}` +
    `T${pad(date.getHours())}:${pad(date.getMinutes())}:${pad(date.getSeconds())}` +
    `${sign}${pad(Math.trunc(offsetMinutes / 60))}:${pad(offsetMinutes % 60)}`
  );
}

/**
 * What a date-and-time field sends: null when blank, the local ISO time when it parses, else the
 * text unchanged, so the engine names the field it cannot read.
 */
export function dateTimeInputToWire(input: string): string | null {
  const text = input.trim();
  if (!text) return null;
  const date = parseDateTime(text);
  return date ? localIso(date) : text;
}

/**
 * What a date-and-time field shows for a stored time: local `YYYY-MM-DDTHH:MM`; a value that does
 * not parse shows its first 16 characters; none shows an empty field.
 */
export function wireToDateTimeInput(value: string | null | undefined): string {
  if (!value) return '';
  const date = parseDateTime(value);
  if (!date) return value.slice(0, 16);
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}T${pad(date.getHours())}:${pad(date.getMinutes())}`;
}

/** `date` in the user's local date-time format, to the minute or, with `seconds`, the second. */
export function localeDateTimeText(date: Date, locale: string, seconds = false): string {
  return date.toLocaleString(locale, {
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    ...(seconds ? { second: '2-digit' } : {}),
    hour12: false,
  });
}

/** A stored time in the user's local date-time format; an unreadable one as it was stored. */
export function formatLocalDateTime(value: string, locale: string): string {
  const date = parseDateTime(value);
  return date ? localeDateTimeText(date, locale) : value;
}
