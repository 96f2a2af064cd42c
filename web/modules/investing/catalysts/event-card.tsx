import { useLocale } from '../../../core/locale/locale-context';
import { formatLocalDateTime } from '../../../core/time/local-date-time';
import type { InvestEvent } from '../investing-types';
import { NEWS_SOURCES, labelIn } from '../markets';
import { sentimentBadge } from '../sentiment';

/** One news item with its score, source, time and, when there is one, the impact analysis. */
export function EventCard({ event }: { event: InvestEvent }) {
  const { tx, locale } = useLocale();
  const badge = sentimentBadge(event.sentiment);
  const source = labelIn(NEWS_SOURCES, event.source);
  return (
    <article aria-label={event.title} className="qv-surface-card min-w-0 rounded-xl border border-slate-800 bg-slate-900 p-4">
      <div className="flex flex-wrap items-center gap-2 text-xs">
        <span className={`rounded px-1.5 py-0.5 font-medium ${badge.tone}`}>{tx(badge.zh, badge.en)}</span>
        <span className="text-indigo-300">
          {tx('相关性', 'Relevance')} {event.relevance_score}
        </span>
        <span className="text-slate-400">{source ? tx(source.zh, source.en) : event.source}</span>
        <span className="ml-auto text-slate-500">{formatLocalDateTime(event.published_at, locale)}</span>
      </div>
      <h4 className="mt-2 font-semibold break-words text-slate-100">{event.title}</h4>
      <p className="mt-1 text-sm break-words whitespace-pre-wrap text-slate-300">{event.content}</p>
      {event.ai_impact_analysis && (
        <p className="mt-2 rounded-lg bg-indigo-500/10 px-3 py-2 text-sm break-words text-indigo-200">
          <span className="font-medium">{tx('AI 传导分析：', 'AI Impact Analysis: ')}</span>
          {event.ai_impact_analysis}
        </p>
      )}
    </article>
  );
}
