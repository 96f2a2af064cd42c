// Numbers read from fields as typed. A blank field is no number (not zero).

function parse(text: string, whole: boolean): number {
  const value = text.trim() === '' ? NaN : Number(text);
  return whole ? Math.trunc(value) : value;
}

/** The typed number held to [min, max]; `fallback` when it is no number or zero. */
export function clampTyped(text: string, fallback: number, min: number, max: number, whole = true): number {
  const value = parse(text, whole);
  const chosen = Number.isFinite(value) && value !== 0 ? value : fallback;
  return Math.min(max, Math.max(min, chosen));
}

/** The typed number when above zero; 0 for blanks, negatives and non-numbers. */
export function nonNegative(text: string, whole: boolean): number {
  const value = parse(text, whole);
  return Number.isFinite(value) && value > 0 ? value : 0;
}
