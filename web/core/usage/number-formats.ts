// Counts and amounts as the model usage views and the today cockpit show them.

/** 1,234,567 → "1.23M", 45,600 → "45.6K", smaller counts as they are. */
export function formatCompactCount(n: number): string {
  const value = Number(n) || 0;
  if (value >= 1_000_000) return `${(value / 1_000_000).toFixed(2)}M`;
  if (value >= 1_000) return `${(value / 1_000).toFixed(1)}K`;
  return String(value);
}

/** A yuan amount with more decimals the smaller it is, so a few fen still show; none is "0.00". */
export function formatYuan(amount: number): string {
  const value = Number(amount) || 0;
  if (value <= 0) return '0.00';
  if (value < 0.01) return value.toFixed(4);
  if (value < 1) return value.toFixed(3);
  return value.toFixed(2);
}
