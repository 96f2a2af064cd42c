import { useCallback, useEffect, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import type { UsageSummary } from './usage-types';

/**
 * The usage summary for `days`, loaded on first display, when the period or the refresh signal
 * changes and on `reload`. `onLoaded` sees each summary; a failure goes to `onError` and the shown
 * summary stays.
 */
export function useUsageSummary(
  days: number,
  refreshSignal: number,
  onLoaded: (summary: UsageSummary) => void,
  onError: (message: string) => void,
) {
  const [summary, setSummary] = useState<UsageSummary | null>(null);
  const [loading, setLoading] = useState(false);
  const [loads, setLoads] = useState(0);

  useEffect(() => {
    let current = true;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the loading mark belongs to this request
    setLoading(true);
    api
      .getLlmUsageSummary<UsageSummary>(days)
      .then((answer) => {
        if (!current) return;
        setSummary(answer);
        onLoaded(answer);
      })
      .catch((error: unknown) => {
        if (current) onError(errorText(error));
      })
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
    // The callbacks are the panel's setters; a new render must not reload.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [days, refreshSignal, loads]);

  const reload = useCallback(() => setLoads((n) => n + 1), []);
  return { summary, loading, reload };
}
