import type { LiveQuote } from '../investing-types';
import type { AssetProfile } from './profile-types';

export interface DerivedQuote {
  price: number | null;
  changePct: number | null;
  changeAmount: number | null;
  currency: string;
}

const first = (...values: (number | null | undefined)[]) => values.find((value) => value != null && Number.isFinite(value)) ?? null;

/** The price, change and currency: the profile's, else the page's quote, else none (and CNY). */
export function deriveQuote(profile: AssetProfile | null, quote: LiveQuote | null | undefined): DerivedQuote {
  return {
    price: first(profile?.price, quote?.price),
    changePct: first(profile?.change_pct, quote?.change_pct),
    changeAmount: first(profile?.change_amount, quote?.change_amount),
    currency: profile?.currency || quote?.currency || 'CNY',
  };
}
