import { describe, expect, it } from 'vitest';
import { featureLabel } from './feature-labels';
import { formatCompactCount, formatYuan } from './number-formats';

describe('formatCompactCount', () => {
  it.each([
    [0, '0'],
    [999, '999'],
    [1000, '1.0K'],
    [45600, '45.6K'],
    [999_949, '999.9K'],
    [1_000_000, '1.00M'],
    [1_234_567, '1.23M'],
  ])('%d → %s', (n, expected) => expect(formatCompactCount(n)).toBe(expected));
});

describe('formatYuan', () => {
  it.each([
    [-3, '0.00'],
    [0, '0.00'],
    [0.00042, '0.0004'],
    [0.0099, '0.0099'],
    [0.01, '0.010'],
    [0.4567, '0.457'],
    [1, '1.00'],
    [123.456, '123.46'],
  ])('%d → %s', (amount, expected) => expect(formatYuan(amount)).toBe(expected));
});

describe('featureLabel', () => {
  it.each([
    ['chat', 'AI Chat'],
    ['software_guide', 'Software Install Guide'],
    ['some_new_feature', 'Internal AI'],
    ['toString', 'Internal AI'],
  ])('%s is labelled %s', (feature, en) => expect(featureLabel(feature).en).toBe(en));
});
