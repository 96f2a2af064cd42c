import { readPreference, writePreference } from '../../core/storage/local-preference';

// Money on the costs page. Amounts are converted on whole cents with rates in hundredths of a
// yuan, so a converted amount is exact before its one rounding (10 EUR in HKD is 84.41, not a
// float's 84.40999…).

export const DISPLAY_CURRENCIES = ['CNY', 'USD', 'HKD'] as const;
export type DisplayCurrency = (typeof DISPLAY_CURRENCIES)[number];

const DISPLAY_KEY = 'quorvell_costs_display_currency';

/** Hundredths of a yuan that one unit of each known currency is worth. */
const RATE_IN_FEN: Record<string, number> = { CNY: 100, RMB: 100, USD: 725, HKD: 93, EUR: 785 };

const SYMBOLS: Record<string, string> = { USD: '$', HKD: 'HK$', EUR: '€' };

/** The symbol of a currency code; "¥" for the yuan and any code without its own. */
export function currencySymbol(code: string | null | undefined): string {
  return SYMBOLS[(code ?? '').toUpperCase()] ?? '¥';
}

/** An entry's currency code upper-cased; CNY when it has none. */
export function entryCurrency(code: string | null | undefined): string {
  return (code || 'CNY').toUpperCase();
}

/** The stored display currency; CNY when none is stored or it is not one of the three. */
export function storedDisplayCurrency(): DisplayCurrency {
  const stored = readPreference(DISPLAY_KEY);
  return DISPLAY_CURRENCIES.find((code) => code === stored) ?? 'CNY';
}

export function storeDisplayCurrency(code: DisplayCurrency): void {
  writePreference(DISPLAY_KEY, code);
}

/** `numerator / denominator` rounded half away from zero, for integers (denominator > 0). */
function divideRounded(numerator: number, denominator: number): number {
  const magnitude = Math.abs(numerator);
  const quotient = Math.floor(magnitude / denominator);
  const rounded = 2 * (magnitude - quotient * denominator) >= denominator ? quotient + 1 : quotient;
  return numerator < 0 ? -rounded : rounded;
}

/** `amount` of `from` in `to`, in whole cents; an unknown `from` counts one to one with the yuan. */
export function convertCents(amount: number, from: string, to: DisplayCurrency): number {
  const cents = Math.round(amount * 100);
  return divideRounded(cents * (RATE_IN_FEN[from.toUpperCase()] ?? 100), RATE_IN_FEN[to]!);
}

/** Cents as text with two decimals and no sign: 8441 → "84.41". */
export function centsText(cents: number): string {
  const magnitude = Math.abs(cents);
  return `${Math.floor(magnitude / 100)}.${String(magnitude % 100).padStart(2, '0')}`;
}

/** A total in the display currency: "-¥3.50"; a missing value counts as 0. */
export function displayMoney(value: number | undefined, display: DisplayCurrency): string {
  const cents = Math.round((value ?? 0) * 100);
  return `${cents < 0 ? '-' : ''}${currencySymbol(display)}${centsText(cents)}`;
}
