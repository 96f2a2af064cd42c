// Follow-up dates are calendar days of the user's own zone: a follow-up due today is due from
// local midnight (not from the UTC date change, eight hours later in Shanghai), and "+7 days"
// lands seven local days ahead.

const pad = (value: number) => String(value).padStart(2, '0');

/** `date`'s local calendar day as "YYYY-MM-DD". */
export function localDay(date: Date): string {
  return `${String(date.getFullYear()).padStart(4, '0')}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** The local calendar day `days` after `now`'s. */
export function localDayAfter(now: Date, days: number): string {
  return localDay(new Date(now.getFullYear(), now.getMonth(), now.getDate() + days));
}

/** True when a follow-up is set and its day is today or earlier. */
export function isFollowUpDue(followUp: string | null | undefined, now: Date): boolean {
  return Boolean(followUp) && followUp!.slice(0, 10) <= localDay(now);
}
