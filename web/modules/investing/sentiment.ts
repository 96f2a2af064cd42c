import type { Label } from './markets';

/** A sentiment's badge: bullish red, bearish green, anything else neutral grey. */
export function sentimentBadge(sentiment: string | null | undefined): Label & { tone: string } {
  if (sentiment === 'bullish') return { zh: '利好', en: 'Bullish', tone: 'bg-rose-500/15 text-rose-300' };
  if (sentiment === 'bearish') return { zh: '利空', en: 'Bearish', tone: 'bg-emerald-500/15 text-emerald-300' };
  return { zh: '中性', en: 'Neutral', tone: 'bg-slate-700/50 text-slate-300' };
}
