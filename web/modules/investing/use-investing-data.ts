import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import type { InvestAsset, InvestEvent, ShowMessage, TradePlan } from './investing-types';

export const HIGH_RELEVANCE = 75;

/**
 * The page's three lists, loaded together on mount, when `refreshSignal` changes and when the
 * high-relevance flag changes; a load that finishes after a newer one started stores nothing.
 */
export function useInvestingData(refreshSignal: number | undefined, highOnly: boolean, show: ShowMessage) {
  const [assets, setAssets] = useState<InvestAsset[]>([]);
  const [events, setEvents] = useState<InvestEvent[]>([]);
  const [plans, setPlans] = useState<TradePlan[]>([]);
  const [loaded, setLoaded] = useState(false);
  const latest = useRef(0);

  const reload = useCallback(() => {
    const ticket = ++latest.current;
    return Promise.all([
      api.listInvestAssets<InvestAsset[]>(),
      api.listInvestEvents<InvestEvent[]>(highOnly ? HIGH_RELEVANCE : 0),
      api.listInvestPlans<TradePlan[]>(),
    ]).then(
      ([assetList, eventList, planList]) => {
        if (ticket !== latest.current) return;
        setAssets(assetList);
        setEvents(eventList);
        setPlans(planList);
        setLoaded(true);
      },
      (failure: unknown) => {
        if (ticket === latest.current) show(errorText(failure));
      },
    );
  }, [highOnly, show]);

  useEffect(() => {
    void reload();
  }, [reload, refreshSignal]);

  return { assets, events, plans, loaded, reload };
}
