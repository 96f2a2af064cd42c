export type QueryValue = string | number | boolean | null | undefined;

/**
 * Builds "?a=1&b=x" from the entries that are set (null and undefined are skipped); values are
 * percent-encoded and booleans become "true"/"false". Returns "" when nothing is set.
 */
export function queryString(params: Record<string, QueryValue>): string {
  const parts: string[] = [];
  for (const [name, value] of Object.entries(params)) {
    if (value === undefined || value === null) continue;
    parts.push(`${encodeURIComponent(name)}=${encodeURIComponent(String(value))}`);
  }
  return parts.length ? `?${parts.join('&')}` : '';
}

/** The value when it is given and not empty, zero or the catch-all "all"; else undefined. */
export function unlessAll<T extends QueryValue>(value: T): T | undefined {
  return value === 'all' ? undefined : nonEmpty(value);
}

/** The value when it is given and not an empty text or zero; else undefined. */
export function nonEmpty<T extends QueryValue>(value: T): T | undefined {
  if (value === undefined || value === null || value === '' || value === 0) return undefined;
  return value;
}
