import { describe, expect, it } from 'vitest';
import { formatLogTime } from './log-time';
import { dayHeight, shareWidth, toYuan, usageBarTone, usedPercent } from './usage-math';

describe('usage math', () => {
  it.each([
    [0, 80, 'indigo'],
    [79.9, 80, 'indigo'],
    [80, 80, 'amber'],
    [99.9, 80, 'amber'],
    [100, 80, 'red'],
    [250, 80, 'red'],
  ])('a bar at %d%% with threshold %d is %s', (pct, threshold, tone) => {
    expect(usageBarTone(pct, threshold)).toBe(tone);
  });

  it.each([
    [0, 0, 2],
    [1, 100000, 2],
    [50, 100, 50],
    [1, 3, 33],
    [100, 100, 100],
  ])('a feature with %d of %d tokens is %d%% wide', (tokens, all, width) => {
    expect(shareWidth(tokens, all)).toBe(width);
  });

  it.each([
    [0, 10, 2],
    [0, 0, 2],
    [1, 100, 8],
    [5, 10, 50],
    [10, 10, 100],
  ])('a day with %d calls (busiest %d) is %d%% tall', (calls, busiest, height) => {
    expect(dayHeight(calls, busiest)).toBe(height);
  });

  it.each([
    [1, { usd_to_cny_rate: 7 }, 7],
    [2, {}, 14.5],
    [2, { usd_to_cny_rate: null }, 14.5],
  ])('%d USD at %j is %d yuan', (usd, quota, yuan) => expect(toYuan(usd, quota)).toBeCloseTo(yuan));

  it('gives percentages of a limit to one decimal', () => {
    expect(usedPercent(1234, 10000)).toBe(12.3);
    expect(usedPercent(2, 3)).toBe(66.7);
  });

  it.each([
    ['', ''],
    [null, ''],
    ['yesterday-ish T stuff', 'yesterday-ish   stu'],
    ['2026-13-45T25:61:00 garbage', '2026-13-45 25:61:00'],
  ])('time %j shows as %j', (value, shown) => expect(formatLogTime(value, 'en-US')).toBe(shown));

  it('shows a valid time in local two-digit parts', () => {
    const shown = formatLogTime('2026-03-04T05:06:07Z', 'en-US');
    expect(shown).toMatch(/^\d{2}\/\d{2}\/\d{4}, \d{2}:\d{2}:07$/);
  });
});
