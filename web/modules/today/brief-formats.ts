// How the today page writes the brief's numbers and dates, and how many of each list it shows.
import { formatCompactCount } from '../../core/usage/number-formats';
import type { AiSummary } from './brief-types';

export { formatCompactCount };

/** How many entries of each list the page shows; the counters still count them all. */
export const LIST_CAPS = {
  focusTodos: 6,
  catalysts: 4,
  agentSessions: 2,
  dueMistakes: 3,
  recentQuizzes: 3,
} as const;

/** The first `cap` entries of a list that may be missing. */
export const firstOf = <T>(list: T[] | null | undefined, cap: number): T[] => (list ?? []).slice(0, cap);

/** The first of the token, budget and daily-call percentages that is present, else null. */
export function usagePercent(ai: AiSummary): number | null {
  for (const pct of [ai.token_used_pct, ai.budget_used_pct, ai.daily_calls_used_pct]) {
    if (typeof pct === 'number' && Number.isFinite(pct)) return pct;
  }
  return null;
}

const FALLBACK_CNY_RATE = 7.25;

/** This month's cost in yuan with two decimals; a missing or zero rate counts as 7.25. */
export function monthCostYuan(ai: AiSummary): string {
  const rate = ai.usd_to_cny_rate || FALLBACK_CNY_RATE;
  return ((ai.month_cost_usd ?? 0) * rate).toFixed(2);
}

/** The width of a usage bar: the percentage held between 2 and 100. */
export const barWidth = (pct: number) => Math.min(100, Math.max(2, pct));

/** "2026-12-14T18:00:00+08:00" → "12-14". */
export const monthDay = (iso: string) => iso.slice(5, 10);

/** "2026-12-14T18:00:00+08:00" → "2026-12-14". */
export const fullDate = (iso: string) => iso.slice(0, 10);
