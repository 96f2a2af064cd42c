import { describe, expect, it } from 'vitest';
import { formatCardChange, formatFixed, formatHolders, formatSignedPct, isUp, roundHalfAway, splitTags } from './format';

describe('rounding half away from zero on the decimal text', () => {
  it.each([
    [1.005, 2, '1.01'],
    [-1.005, 2, '-1.01'],
    [2.675, 2, '2.68'],
    [0.125, 2, '0.13'],
    [9.995, 2, '10.00'],
    [-0.004, 2, '0.00'],
    [-0.005, 2, '-0.01'],
    [1688, 2, '1688.00'],
    [12.3456, 0, '12'],
    [0.5, 0, '1'],
    [1e-7, 2, '0.00'],
    [5e-7, 6, '0.000001'],
    [1.92e21, 1, '1920000000000000000000.0'],
  ])('%d to %d places is %s', (value, decimals, text) => {
    expect(roundHalfAway(value, decimals)).toBe(text);
  });
});

describe('profile number formats', () => {
  it.each([
    [null, 2, '', '—'],
    [undefined, 2, '', '—'],
    [Number.NaN, 2, '', '—'],
    [Number.POSITIVE_INFINITY, 2, '', '—'],
    [0, 1, '%', '0.0%'],
    [25.04, 1, '%', '25.0%'],
    [1.005, 2, '', '1.01'],
  ])('formatFixed(%s, %d, %j) is %s', (value, decimals, suffix, text) => {
    expect(formatFixed(value, decimals, suffix)).toBe(text);
  });

  it.each([
    [null, '—'],
    [Number.NaN, '—'],
    [0, '+0.00%'],
    [1.005, '+1.01%'],
    [-2.5, '-2.50%'],
    // Rounds to zero: shown, and coloured, as no fall.
    [-0.001, '+0.00%'],
  ])('formatSignedPct(%s) is %s', (value, text) => {
    expect(formatSignedPct(value)).toBe(text);
  });

  it('counts a change as up when it rounds to 0 or more, and when it is missing', () => {
    expect([isUp(null), isUp(0), isUp(-0.001), isUp(-0.005), isUp(0.3)]).toEqual([true, true, true, false, true]);
  });

  it.each([
    [123_456, false, '12.35 万户'],
    [10_000, false, '1.00 万户'],
    [9_999, false, '9,999'],
    [123_456, true, '123,456'],
    [null, false, '—'],
  ])('formatHolders(%s, english %s) is %s', (count, english, text) => {
    expect(formatHolders(count, english)).toBe(text);
  });
});

describe('asset card change', () => {
  it.each([
    [undefined, '+0%'],
    [null, '+0%'],
    [0, '+0%'],
    [1.5, '+1.5%'],
    [1.005, '+1.01%'],
    [-0.35, '-0.35%'],
    [-0.001, '+0%'],
  ])('%s shows as %s', (value, text) => {
    expect(formatCardChange(value)).toBe(text);
  });
});

describe('tags typed into a field', () => {
  it.each([
    ['白酒，高股息', ['白酒', '高股息']],
    [' AI , 半导体，，  ', ['AI', '半导体']],
    ['', []],
  ])('%j splits into %j', (text, tags) => {
    expect(splitTags(text)).toEqual(tags);
  });
});
