// The message line's texts around a feed sync.
import { fillPlaceholders } from '../../../core/locale/translate';
import type { SyncAnswer } from '../investing-types';
import { feedOf } from '../markets';

type Tx = (zh: string, en: string) => string;

/** "正在拉取 财联社 / 东方财富 快讯…" for the feeds being synced. */
export function syncingText(feedIds: readonly string[], tx: Tx): string {
  const label = feedIds.map((id) => tx(feedOf(id).zh, feedOf(id).en)).join(' / ');
  return fillPlaceholders(tx('正在拉取 {label} 快讯并按自选池执行 AI 相关性过滤...', 'Syncing {label} feeds & running AI relevance filter...'), { label });
}

/**
 * The totals of a finished sync and, when the engine gives them, the counts per feed. A feed
 * that failed is named as failed with its reason, never shown as a sync that found nothing.
 */
export function syncedText(answer: SyncAnswer, tx: Tx): string {
  const totals = fillPlaceholders(
    tx('同步完成：共拉取 {fetched} 条，新增 {created} 条，高优催化 {high_relevance} 条', 'Synced {fetched} items ({created} new, {high_relevance} high-relevance)'),
    { fetched: answer.fetched, created: answer.created, high_relevance: answer.high_relevance },
  );
  if (!answer.by_source) return totals;
  const entries = Object.entries(answer.by_source).map(([id, count]) => {
    const name = tx(feedOf(id).short.zh, feedOf(id).short.en);
    return count.error ? `${name}:${tx('失败', 'failed')}（${count.error}）` : `${name}:${count.fetched}(+${count.created})`;
  });
  return `${totals} (${entries.join(' · ')})`;
}
