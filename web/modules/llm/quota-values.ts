import { clampTyped, nonNegative } from './typed-number';
import type { QuotaSettings } from './usage-types';

/** The quota form's fields as typed. */
export type QuotaFields = Record<keyof QuotaSettings, string>;

export const INITIAL_QUOTA_FIELDS: QuotaFields = {
  monthly_token_limit: '0',
  monthly_budget_usd: '0',
  daily_call_limit: '0',
  alert_threshold_pct: '80',
  usd_to_cny_rate: '7.25',
};

/** The form's fields for the engine's quota. */
export function quotaFields(quota: Partial<QuotaSettings> | undefined): QuotaFields {
  const text = (value: unknown, fallback: string) => (typeof value === 'number' ? String(value) : fallback);
  return {
    monthly_token_limit: text(quota?.monthly_token_limit, '0'),
    monthly_budget_usd: text(quota?.monthly_budget_usd, '0'),
    daily_call_limit: text(quota?.daily_call_limit, '0'),
    alert_threshold_pct: text(quota?.alert_threshold_pct, '80'),
    usd_to_cny_rate: text(quota?.usd_to_cny_rate, '7.25'),
  };
}

/**
 * The quota to send: limits as non-negative numbers (0 for blanks, negatives and non-numbers), the
 * threshold 80 when blank or zero then held to 10–100, the rate 7.25 when blank or zero, at least 0.1.
 */
export function quotaToSend(fields: QuotaFields): QuotaSettings {
  return {
    monthly_token_limit: nonNegative(fields.monthly_token_limit, true),
    monthly_budget_usd: nonNegative(fields.monthly_budget_usd, false),
    daily_call_limit: nonNegative(fields.daily_call_limit, true),
    alert_threshold_pct: clampTyped(fields.alert_threshold_pct, 80, 10, 100),
    usd_to_cny_rate: clampTyped(fields.usd_to_cny_rate, 7.25, 0.1, Infinity, false),
  };
}
