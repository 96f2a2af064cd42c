import { useLocale } from '../../core/locale/locale-context';
import { usageBarTone, type BarTone } from './usage-math';

const FILL: Record<BarTone, string> = { red: 'bg-rose-500', amber: 'bg-amber-500', indigo: 'bg-indigo-500' };

/** How much of a limit is used; nothing when there is no limit. */
export function UsageBar({ pct, threshold }: { pct: number | null | undefined; threshold: number }) {
  const { tx } = useLocale();
  if (typeof pct !== 'number') return null;
  const tone = usageBarTone(pct, threshold);
  const warn = pct >= threshold;
  const width = Math.min(100, Math.max(0, pct));
  return (
    <div className="mt-2">
      <div
        role="meter"
        aria-valuenow={width}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-label={tx('已用比例', 'Used')}
        data-tone={tone}
        className="h-1.5 overflow-hidden rounded-full bg-slate-800"
      >
        <div className={`h-full rounded-full ${FILL[tone]}`} style={{ width: `${width}%` }} />
      </div>
      <p className="mt-1 text-[11px] text-slate-400">
        {tx('已用比例', 'Used')}{' '}
        <span className={warn ? 'font-bold text-amber-300' : ''}>{pct.toFixed(1)}%</span>
      </p>
    </div>
  );
}
