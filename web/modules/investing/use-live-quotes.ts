import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { fillPlaceholders } from '../../core/locale/translate';
import { useLocale } from '../../core/locale/locale-context';
import type { LiveQuote, QuoteMap, ShowMessage } from './investing-types';

const byAssetId = (quotes: LiveQuote[]): QuoteMap => Object.fromEntries(quotes.map((quote) => [quote.asset_id, quote]));

/**
 * The quotes by asset id. They are asked for whenever the number of assets changes (and is above
 * 0); `refresh` asks again with alert checking. Each answer replaces the map, and an answer that
 * arrives after a newer request started is dropped. A failed automatic request empties the map
 * and says why: missing prices without a reason read as a broken page.
 */
export function useLiveQuotes(assetCount: number, show: ShowMessage) {
  const { tx } = useLocale();
  const [quotes, setQuotes] = useState<QuoteMap>({});
  const latest = useRef(0);

  /** Resolves to the answer, or to null when a newer request has started meanwhile. */
  const request = useCallback(async (checkAlerts: boolean) => {
    const ticket = ++latest.current;
    const list = await api.getLiveQuotes<LiveQuote[]>(checkAlerts).catch((failure: unknown) => {
      if (ticket === latest.current) setQuotes({});
      throw failure;
    });
    if (ticket !== latest.current) return null;
    setQuotes(byAssetId(list));
    return list;
  }, []);

  const unavailable = tx('行情暂不可用：{detail}', 'Quotes unavailable: {detail}');
  useEffect(() => {
    if (assetCount <= 0) return;
    const ticket = latest.current + 1;
    request(false).catch((failure: unknown) => {
      if (ticket === latest.current) show(fillPlaceholders(unavailable, { detail: errorText(failure) }));
    });
  }, [assetCount, request, show, unavailable]);

  return { quotes, request };
}
