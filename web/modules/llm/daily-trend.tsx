import { useLocale } from '../../core/locale/locale-context';
import { formatCompactCount } from '../../core/usage/number-formats';
import { CARD } from '../../core/components/field-styles';
import { dayHeight } from './usage-math';
import type { DailyUsage } from './usage-types';

/** One column per day, chat calls below and internal calls above, scaled to the busiest day. */
export function DailyTrend({ days }: { days: DailyUsage[] }) {
  const { tx } = useLocale();
  const busiest = Math.max(0, ...days.map((day) => Number(day.calls) || 0));
  const title = tx('每日调用趋势', 'Daily Calls Trend');
  const ticks = days.length > 0 ? [days[0]!, days[Math.floor(days.length / 2)]!, days[days.length - 1]!] : [];
  return (
    <section aria-label={title} className={`${CARD} min-w-0`}>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="text-sm font-semibold text-slate-100">{title}</h3>
        <span className="flex items-center gap-3 text-[11px] text-slate-400">
          <span className="flex items-center gap-1">
            <span className="h-2 w-2 rounded-sm bg-indigo-500" aria-hidden="true" />
            {tx('AI 对话', 'Chat')}
          </span>
          <span className="flex items-center gap-1">
            <span className="h-2 w-2 rounded-sm bg-emerald-500" aria-hidden="true" />
            {tx('内部 AI', 'Internal')}
          </span>
        </span>
      </div>
      <ol className="mt-3 flex h-40 items-end gap-px">
        {days.map((day) => {
          const chatShare = day.calls > 0 ? (day.chat_calls / day.calls) * 100 : 0;
          const tip = `${day.date}: ${day.calls} calls (${day.chat_calls} chat, ${day.internal_calls} internal) · ${formatCompactCount(day.total_tokens)} tokens`;
          return (
            <li
              key={day.date}
              title={tip}
              aria-label={tip}
              className="flex min-w-0 flex-1 flex-col-reverse overflow-hidden rounded-t-sm bg-emerald-500/80"
              style={{ height: `${dayHeight(day.calls, busiest)}%` }}
            >
              <span className="block w-full bg-indigo-500" style={{ height: `${chatShare}%` }} />
            </li>
          );
        })}
      </ol>
      <div className="mt-1 flex justify-between text-[10px] text-slate-500">
        {ticks.map((day, index) => (
          <span key={index}>{day.date.slice(5)}</span>
        ))}
      </div>
    </section>
  );
}
