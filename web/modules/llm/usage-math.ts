// Numbers the usage tab derives from the engine's summary.
import type { QuotaSettings } from './usage-types';

export const DEFAULT_CNY_RATE = 7.25;

/** A dollar estimate in yuan at the quota's rate (7.25 when the summary has none). */
export function toYuan(usd: number, quota: Partial<QuotaSettings> | undefined): number {
  return (Number(usd) || 0) * (Number(quota?.usd_to_cny_rate) || DEFAULT_CNY_RATE);
}

export type BarTone = 'red' | 'amber' | 'indigo';

/** A usage bar's colour: red from 100 %, amber from the alert threshold, indigo below. */
export function usageBarTone(pct: number, threshold: number): BarTone {
  if (pct >= 100) return 'red';
  if (pct >= threshold) return 'amber';
  return 'indigo';
}

/** A feature's share of all tokens in percent, rounded. */
export function sharePercent(tokens: number, allTokens: number): number {
  return allTokens > 0 ? Math.round(((Number(tokens) || 0) / allTokens) * 100) : 0;
}

/** A feature's bar width: its share, at least 2 so a tiny share still shows. */
export const shareWidth = (tokens: number, allTokens: number) => Math.max(2, sharePercent(tokens, allTokens));

/** A day's column height in percent: relative to the busiest day, at least 8; 2 without calls. */
export function dayHeight(calls: number, busiest: number): number {
  if (calls <= 0 || busiest <= 0) return 2;
  return Math.max(8, Math.round((calls / busiest) * 100));
}

/** Used over limit in percent, one decimal. */
export function usedPercent(used: number, limit: number): number {
  return Math.round(((Number(used) || 0) / limit) * 1000) / 10;
}
