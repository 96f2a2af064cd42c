import type { ForecastSummary } from './profile-types';

export interface TargetScale {
  start: number;
  span: number;
}

const known = (value: number | null | undefined): value is number => typeof value === 'number' && Number.isFinite(value);

/** Whether the summary has a low, a high and a mean target. */
export const hasFullRange = (summary: ForecastSummary | null | undefined) =>
  Boolean(summary && known(summary.target_price_low) && known(summary.target_price_high) && known(summary.target_price_avg));

/**
 * The scale the targets are drawn on: low to high target, widened to take in the current price
 * when there is one; without a full range, from the low (or 0) to the high (or 0). Never narrower
 * than 0.0001, so a single value still has a place.
 */
export function targetScale(summary: ForecastSummary, price: number | null | undefined): TargetScale {
  let start = known(summary.target_price_low) ? summary.target_price_low : 0;
  let end = known(summary.target_price_high) ? summary.target_price_high : 0;
  if (hasFullRange(summary) && known(price)) {
    start = Math.min(start, price);
    end = Math.max(end, price);
  }
  return { start, span: Math.max(end - start, 0.0001) };
}

/** Where `value` sits on the scale, in percent, held between 0 and 100. */
export function positionOn(scale: TargetScale, value: number): number {
  return Math.min(100, Math.max(0, ((value - scale.start) / scale.span) * 100));
}
