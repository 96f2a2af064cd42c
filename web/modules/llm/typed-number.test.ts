import { describe, expect, it } from 'vitest';
import { clampAttemptTimeout, clampCooldown } from './failover-policy';
import { quotaToSend } from './quota-values';

describe('failover numbers as typed', () => {
  it.each([
    ['5', 10],
    ['500', 120],
    ['', 35],
    ['0', 35],
    ['abc', 35],
    ['-3', 10],
    ['60', 60],
    ['42.9', 42],
  ])('timeout %j → %d', (typed, expected) => expect(clampAttemptTimeout(typed)).toBe(expected));

  it.each([
    ['', 180],
    ['10', 30],
    ['5000', 900],
    ['300', 300],
  ])('cooldown %j → %d', (typed, expected) => expect(clampCooldown(typed)).toBe(expected));
});

describe('quota form normalisation', () => {
  const fields = {
    monthly_token_limit: '1000000',
    monthly_budget_usd: '20.5',
    daily_call_limit: '200',
    alert_threshold_pct: '80',
    usd_to_cny_rate: '7.1',
  };
  it.each([
    [{}, { monthly_token_limit: 1000000, monthly_budget_usd: 20.5, daily_call_limit: 200, alert_threshold_pct: 80, usd_to_cny_rate: 7.1 }],
    [{ alert_threshold_pct: '' }, { alert_threshold_pct: 80 }],
    [{ alert_threshold_pct: '0' }, { alert_threshold_pct: 80 }],
    [{ alert_threshold_pct: '5' }, { alert_threshold_pct: 10 }],
    [{ alert_threshold_pct: '150' }, { alert_threshold_pct: 100 }],
    [{ monthly_token_limit: '-5' }, { monthly_token_limit: 0 }],
    [{ monthly_token_limit: '12.7' }, { monthly_token_limit: 12 }],
    [{ monthly_budget_usd: 'x' }, { monthly_budget_usd: 0 }],
    [{ daily_call_limit: '' }, { daily_call_limit: 0 }],
    [{ usd_to_cny_rate: '' }, { usd_to_cny_rate: 7.25 }],
    [{ usd_to_cny_rate: '0.01' }, { usd_to_cny_rate: 0.1 }],
  ])('%j saves %j', (changes, expected) => {
    expect(quotaToSend({ ...fields, ...changes })).toMatchObject(expected);
  });
});
