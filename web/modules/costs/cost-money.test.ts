import { describe, expect, it } from 'vitest';
import { convertCents, displayMoney } from './cost-money';

describe('convertCents', () => {
  it.each([
    { amount: 10, from: 'EUR', to: 'HKD', cents: 8441 },
    { amount: 72.5, from: 'CNY', to: 'USD', cents: 1000 },
    { amount: 72.5, from: 'rmb', to: 'USD', cents: 1000 },
    { amount: 0.1, from: 'USD', to: 'CNY', cents: 73 },
    { amount: 19.99, from: 'USD', to: 'HKD', cents: 15584 },
    { amount: 7, from: 'JPY', to: 'CNY', cents: 700 },
    { amount: 1, from: 'HKD', to: 'USD', cents: 13 },
    { amount: -10, from: 'EUR', to: 'HKD', cents: -8441 },
    { amount: 1_000_000_000, from: 'EUR', to: 'HKD', cents: 844_086_021_505 },
  ])('$amount $from in $to is $cents cents', ({ amount, from, to, cents }) => {
    expect(convertCents(amount, from, to as 'CNY' | 'USD' | 'HKD')).toBe(cents);
  });
});

describe('displayMoney', () => {
  it.each([
    { value: -3.5, display: 'CNY', text: '-¥3.50' },
    { value: undefined, display: 'USD', text: '$0.00' },
    { value: 1234.05, display: 'HKD', text: 'HK$1234.05' },
    { value: 0.1 + 0.2, display: 'CNY', text: '¥0.30' },
  ] as const)('$value in $display is $text', ({ value, display, text }) => {
    expect(displayMoney(value, display)).toBe(text);
  });
});
