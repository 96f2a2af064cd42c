import { describe, expect, it } from 'vitest';
import { positionOn, targetScale } from './target-scale';

const FULL = { target_price_low: 100, target_price_high: 200, target_price_avg: 150 };

describe('target scale', () => {
  it.each([
    ['a price inside the range', FULL, 120, 100, 100],
    ['a price below the low target widens the start', FULL, 80, 80, 120],
    ['a price above the high target widens the end', FULL, 250, 100, 150],
    ['no price', FULL, null, 100, 100],
    ['no mean: the price is left out', { target_price_low: 100, target_price_high: 200 }, 50, 100, 100],
    ['only a high target', { target_price_high: 30 }, 10, 0, 30],
    ['one value: the span stays above 0', { target_price_low: 5, target_price_high: 5, target_price_avg: 5 }, null, 5, 0.0001],
  ])('%s', (_case, summary, price, start, span) => {
    expect(targetScale(summary, price)).toEqual({ start, span });
  });

  it('places a price below the low target at 0 % and moves the band right', () => {
    const scale = targetScale(FULL, 80);
    expect(positionOn(scale, 80)).toBe(0);
    expect(positionOn(scale, 100)).toBeCloseTo(16.667, 3);
    expect(positionOn(scale, 200)).toBe(100);
  });

  it('holds positions between 0 and 100', () => {
    const scale = targetScale({ target_price_low: 10, target_price_high: 20 }, null);
    expect([positionOn(scale, 5), positionOn(scale, 15), positionOn(scale, 25)]).toEqual([0, 50, 100]);
  });
});
