import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { LOG_PAGE_SIZE } from './log-filters';
import type { CallLogEntry, CallLogPage } from './usage-types';

/**
 * The call log under the current filters. It reloads from the start when the feature or status
 * filter or the refresh signal changes and when a search is run; typing alone does not search.
 * `loadMore` appends the next page from the number of rows shown.
 */
export function useCallLogs(initialFeature: string, refreshSignal: number, onError: (message: string) => void) {
  const [feature, setFeature] = useState(initialFeature);
  const [followed, setFollowed] = useState(initialFeature);
  const [status, setStatus] = useState('all');
  const [search, setSearch] = useState('');
  const [searched, setSearched] = useState({ text: '', run: 0 });
  const [rows, setRows] = useState<CallLogEntry[]>([]);
  const [total, setTotal] = useState(0);
  const [loading, setLoading] = useState(false);
  const latest = useRef(0);

  // The filter follows the page's choice whenever the page changes it.
  if (initialFeature !== followed) {
    setFollowed(initialFeature);
    setFeature(initialFeature);
  }

  const load = useCallback(
    async (offset: number) => {
      const request = ++latest.current;
      setLoading(true);
      try {
        const page = await api.listLlmUsageLogs<CallLogPage>({
          feature,
          status,
          q: searched.text.trim() || undefined,
          limit: LOG_PAGE_SIZE,
          offset,
        });
        if (request !== latest.current) return;
        setTotal(page.total);
        setRows((shown) => (offset > 0 ? [...shown, ...page.items] : page.items));
      } catch (error) {
        if (request === latest.current) onError(errorText(error));
      } finally {
        if (request === latest.current) setLoading(false);
      }
    },
    // onError is the panel's message setter.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [feature, status, searched],
  );

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the request marks itself loading
    void load(0);
  }, [load, refreshSignal]);

  return {
    feature,
    setFeature,
    status,
    setStatus,
    search,
    setSearch,
    runSearch: () => setSearched((last) => ({ text: search, run: last.run + 1 })),
    rows,
    total,
    loading,
    reload: () => void load(0),
    loadMore: () => void load(rows.length),
  };
}
