import { useCallback, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { useSectionList } from '../../core/sections/use-section-list';
import { storeDisplayCurrency, storedDisplayCurrency, type DisplayCurrency } from './cost-money';
import type { CostEntry, CostSummary } from './cost-types';

/**
 * The ledger in one display currency: its summary and entries, loaded together on mount, on each
 * refresh and when the display currency changes; recording refuses an amount that is not above 0.
 */
export function useCosts(refreshSignal: number | undefined) {
  const [display, setDisplay] = useState<DisplayCurrency>(storedDisplayCurrency);
  const [summary, setSummary] = useState<CostSummary | null>(null);
  // A slow answer for the currency shown before must not replace the current one's summary.
  const shown = useRef(display);

  const load = useCallback(async () => {
    const [nextSummary, entries] = await Promise.all([
      api.getCostSummary<CostSummary>(display),
      api.listCosts<CostEntry[]>('all'),
    ]);
    if (shown.current === display) setSummary(nextSummary);
    return entries;
  }, [display]);
  const { items, loaded, error, submit, quietly } = useSectionList(load, refreshSignal);

  const choose = (code: DisplayCurrency) => {
    storeDisplayCurrency(code);
    shown.current = code;
    setDisplay(code);
  };

  const record = (body: Record<string, unknown>) => submit(() => api.createCost(body));
  const remove = (id: string) => quietly(() => api.deleteCost(id));

  return { display, choose, summary, entries: items, loaded, error, record, remove };
}
