import { RefreshCw } from 'lucide-react';
import { useState } from 'react';
import { api } from '../../../core/api/api';
import { AiFeatureStrip } from '../../../core/components/ai-feature-strip';
import { INPUT, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../../core/components/field-styles';
import type { SectionProps } from '../../../core/frame/frame-types';
import { fillPlaceholders } from '../../../core/locale/translate';
import { useLocale } from '../../../core/locale/locale-context';
import type { InvestEvent, ShowMessage, SyncAnswer } from '../investing-types';
import { FEEDS, SOURCE_FILTERS } from '../markets';
import type { Attempt } from '../use-message-line';
import { EventCard } from './event-card';
import { ManualEventForm } from './manual-event-form';
import { syncedText, syncingText } from './sync-message';

interface Props extends Pick<SectionProps, 'refreshSignal' | 'onNavigate'> {
  events: InvestEvent[];
  highOnly: boolean;
  onHighOnly: (on: boolean) => void;
  busy: boolean;
  /** Marks the page busy while `task` runs. */
  whileBusy: <T>(task: () => Promise<T>) => Promise<T>;
  attempt: Attempt;
  show: ShowMessage;
  reload: () => Promise<void>;
}

const ALL_FEEDS = FEEDS.map((feed) => feed.id);

/** News from the three feeds and by hand, scored against the watchlist. */
export function CatalystsTab(props: Props) {
  const { events, highOnly, onHighOnly, busy, whileBusy, attempt, show, reload, refreshSignal, onNavigate } = props;
  const { tx } = useLocale();
  const [source, setSource] = useState('all');
  const shown = events.filter((event) => source === 'all' || event.source === source);

  const sync = (feedIds: string[]) =>
    whileBusy(async () => {
      show(syncingText(feedIds, tx));
      const answer = await attempt(() => api.syncClsTelegraph<SyncAnswer>(feedIds));
      if (!answer) return;
      show(syncedText(answer.value, tx));
      await reload();
    });
  const addManual = async (title: string, content: string) => {
    let stored = false;
    await whileBusy(async () => {
      const answer = await attempt(() => api.createInvestEvent<InvestEvent>({ title, content, source: 'manual' }));
      if (!answer) return;
      stored = true;
      show(
        fillPlaceholders(tx('情报已分析入库（相关性 {relevance_score}/100）。', 'Event analyzed & saved (relevance {relevance_score}/100).'), {
          relevance_score: answer.value.relevance_score,
        }),
      );
      await reload();
    });
    return stored;
  };

  return (
    <div className="space-y-4">
      <AiFeatureStrip scene="investing" refreshSignal={refreshSignal} onConfigure={() => onNavigate?.('llm')} />
      <div className="flex flex-wrap items-center gap-2 text-sm">
        <label className="inline-flex items-center gap-2 text-slate-300">
          <input type="checkbox" checked={highOnly} onChange={(event) => onHighOnly(event.target.checked)} />
          {tx('仅看高优催化（≥75分）', 'High relevance only (≥75)')}
        </label>
        <select aria-label={tx('快讯源', 'Source')} value={source} onChange={(event) => setSource(event.target.value)} className={`${INPUT} w-auto`}>
          <option value="all">{tx('全部快讯源', 'All Sources')}</option>
          {SOURCE_FILTERS.map((choice) => (
            <option key={choice.id} value={choice.id}>
              {tx(choice.zh, choice.en)}
            </option>
          ))}
        </select>
        <span className="ml-auto flex flex-wrap gap-1.5">
          {FEEDS.map((feed) => (
            <button key={feed.id} type="button" disabled={busy} onClick={() => void sync([feed.id])} className={SECONDARY_BUTTON}>
              {tx(feed.zh, feed.en)}
            </button>
          ))}
          <button type="button" disabled={busy} onClick={() => void sync(ALL_FEEDS)} className={PRIMARY_BUTTON}>
            <RefreshCw size={14} aria-hidden="true" className={busy ? 'animate-spin' : ''} />
            {tx('拉取全部三源快讯', 'Sync All 3 Feeds')}
          </button>
        </span>
      </div>
      <ManualEventForm busy={busy} onSubmit={addManual} />
      {shown.length > 0 ? (
        <div className="space-y-3">
          {shown.map((event) => (
            <EventCard key={event.id} event={event} />
          ))}
        </div>
      ) : (
        <p className="rounded-xl border border-dashed border-slate-700 p-8 text-center text-sm text-slate-500">
          {tx(
            '暂无符合条件的催化事件，点击右上角「拉取全部三源快讯」即可同步财联社/东财/同花顺',
            "No matching catalyst events yet. Click 'Sync All 3 Feeds' to fetch news.",
          )}
        </p>
      )}
    </div>
  );
}
