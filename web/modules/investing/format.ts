// Number formats of the investing page and the profile dialog. Rounding works on the number's
// decimal text, half away from zero, so 1.005 shows as "1.01" where binary rounding gives "1.00".

const DASH = '—';

type Maybe = number | null | undefined;

const isShown = (value: Maybe): value is number => typeof value === 'number' && Number.isFinite(value);

/** The plain decimal digits of a finite non-negative number: no exponent, shortest form. */
function plainDigits(value: number): string {
  const text = String(value);
  const match = /^(\d)(?:\.(\d+))?e([+-]\d+)$/.exec(text);
  if (!match) return text;
  const digits = match[1]! + (match[2] ?? '');
  const point = 1 + Number(match[3]);
  if (point <= 0) return `0.${'0'.repeat(-point)}${digits}`;
  return digits.length <= point ? digits + '0'.repeat(point - digits.length) : `${digits.slice(0, point)}.${digits.slice(point)}`;
}

/** Adds one to the last digit of a run of digits, carrying left ("199" → "200", "99" → "100"). */
function incremented(digits: string): string {
  const out = digits.split('');
  for (let i = out.length - 1; i >= 0; i--) {
    if (out[i] !== '9') {
      out[i] = String(Number(out[i]) + 1);
      return out.join('');
    }
    out[i] = '0';
  }
  return `1${out.join('')}`;
}

/**
 * Rounds a decimal text ("-12.345") half away from zero to `decimals` places; a result of zero
 * loses its minus sign, so sign and colour follow what is shown.
 */
export function roundDecimalText(text: string, decimals: number): string {
  const negative = text.startsWith('-');
  const [whole = '0', fraction = ''] = text.replace(/^[-+]/, '').split('.');
  let kept = whole + fraction.slice(0, decimals).padEnd(decimals, '0');
  if ((fraction[decimals] ?? '0') >= '5') kept = incremented(kept);
  const wholeLength = kept.length - decimals;
  const wholePart = kept.slice(0, wholeLength).replace(/^0+(?=\d)/, '') || '0';
  const rounded = decimals > 0 ? `${wholePart}.${kept.slice(wholeLength)}` : wholePart;
  return negative && /[1-9]/.test(rounded) ? `-${rounded}` : rounded;
}

/** `value` rounded half away from zero to `decimals` places, as text. */
export function roundHalfAway(value: number, decimals: number): string {
  return roundDecimalText((value < 0 ? '-' : '') + plainDigits(Math.abs(value)), decimals);
}

/** "—" for a missing or non-finite value, else the value with `decimals` places and `suffix`. */
export function formatFixed(value: Maybe, decimals = 2, suffix = ''): string {
  return isShown(value) ? roundHalfAway(value, decimals) + suffix : DASH;
}

/** "—" for a missing value, else the signed percentage with two places ("+0.00%", "-1.25%"). */
export function formatSignedPct(value: Maybe): string {
  if (!isShown(value)) return DASH;
  const text = roundHalfAway(value, 2);
  return `${text.startsWith('-') ? '' : '+'}${text}%`;
}

/** Whether a change counts as up: 0 or more once rounded to `decimals` places, none counting as 0. */
export function isUp(value: Maybe, decimals = 2): boolean {
  return !isShown(value) || !roundHalfAway(value, decimals).startsWith('-');
}

/**
 * A quote's change on an asset card: signed, at most two places without trailing zeros, a
 * missing change as 0 ("+0%", "+1.5%", "-0.35%").
 */
export function formatCardChange(value: Maybe): string {
  const text = roundHalfAway(isShown(value) ? value : 0, 2).replace(/\.?0+$/, '');
  return `${text.startsWith('-') ? '' : '+'}${text}%`;
}

/**
 * A shareholder count: "—" when missing; in Chinese a count of 10,000 or more in units of
 * 10,000 with two places and " 万户"; otherwise grouped as the locale writes numbers.
 */
export function formatHolders(count: Maybe, english: boolean, locale = english ? 'en-US' : 'zh-CN'): string {
  if (!isShown(count)) return DASH;
  if (!english && Math.abs(count) >= 10_000) {
    const digits = plainDigits(Math.abs(count));
    const [whole = '0', fraction = ''] = digits.split('.');
    const padded = whole.padStart(5, '0');
    const shifted = `${padded.slice(0, -4)}.${padded.slice(-4)}${fraction}`;
    return `${roundDecimalText((count < 0 ? '-' : '') + shifted, 2)} 万户`;
  }
  return count.toLocaleString(locale);
}

/** Tags typed into a field: split at "," or the full-width "，", trimmed, empty parts dropped. */
export function splitTags(text: string): string[] {
  return text
    .split(/[,，]/)
    .map((tag) => tag.trim())
    .filter(Boolean);
}
