import { describe, expect, it } from 'vitest';
import { syncedText, syncingText } from './sync-message';

const zh = (text: string) => text;
const en = (_zh: string, text: string) => text;

describe('sync messages', () => {
  it('names the feeds being synced', () => {
    expect(syncingText(['cls', 'eastmoney', 'ths'], zh)).toBe('正在拉取 财联社 / 东方财富 / 同花顺 快讯并按自选池执行 AI 相关性过滤...');
    expect(syncingText(['eastmoney'], en)).toBe('Syncing Eastmoney feeds & running AI relevance filter...');
  });

  it.each([
    ['no per-feed counts', { fetched: 50, created: 12, high_relevance: 3 }, zh, '同步完成：共拉取 50 条，新增 12 条，高优催化 3 条'],
    [
      'per-feed counts',
      { fetched: 70, created: 5, high_relevance: 1, by_source: { cls: { fetched: 50, created: 5 }, eastmoney: { fetched: 20, created: 0 } } },
      zh,
      '同步完成：共拉取 70 条，新增 5 条，高优催化 1 条 (财联社:50(+5) · 东财:20(+0))',
    ],
    [
      'a failed feed',
      {
        fetched: 50,
        created: 2,
        high_relevance: 0,
        by_source: { cls: { fetched: 0, created: 0, error: 'HTTP 503' }, ths: { fetched: 50, created: 2 } },
      },
      en,
      'Synced 50 items (2 new, 0 high-relevance) (CLS:failed（HTTP 503） · 10jqka:50(+2))',
    ],
  ])('with %s', (_case, answer, tx, text) => {
    expect(syncedText(answer, tx)).toBe(text);
  });
});
