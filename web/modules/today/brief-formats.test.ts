import { describe, expect, it } from 'vitest';
import { barWidth, firstOf, fullDate, monthCostYuan, monthDay, usagePercent } from './brief-formats';

describe('usagePercent', () => {
  it.each([
    [{ token_used_pct: 12, budget_used_pct: 40 }, 12],
    [{ budget_used_pct: 40, daily_calls_used_pct: 90 }, 40],
    [{ token_used_pct: null, budget_used_pct: null, daily_calls_used_pct: 7.5 }, 7.5],
    [{ token_used_pct: 0, budget_used_pct: 40 }, 0],
    [{}, null],
  ])('%j → %s', (summary, expected) => expect(usagePercent({ configured: true, ...summary })).toBe(expected));
});

describe('monthCostYuan', () => {
  it.each([
    [{ month_cost_usd: 2, usd_to_cny_rate: 7.1 }, '14.20'],
    [{ month_cost_usd: 2, usd_to_cny_rate: 0 }, '14.50'],
    [{ month_cost_usd: 1 }, '7.25'],
    [{ month_cost_usd: 0.001, usd_to_cny_rate: 7 }, '0.01'],
    [{}, '0.00'],
  ])('%j → ¥%s', (summary, expected) => expect(monthCostYuan({ configured: true, ...summary })).toBe(expected));
});

describe('brief formats', () => {
  it.each([
    [0.5, 2],
    [55, 55],
    [130, 100],
  ])('a usage of %s%% draws a %s%% bar', (pct, width) => expect(barWidth(pct)).toBe(width));

  it('cuts ISO times to the month-day and to the date', () => {
    expect(monthDay('2026-12-14T18:00:00+08:00')).toBe('12-14');
    expect(fullDate('2026-12-14T18:00:00+08:00')).toBe('2026-12-14');
  });

  it('takes the first entries of a list that may be missing', () => {
    expect(firstOf([1, 2, 3], 2)).toEqual([1, 2]);
    expect(firstOf(undefined, 2)).toEqual([]);
  });
});
