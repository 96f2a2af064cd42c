import { useCallback, useEffect, useRef, useState } from 'react';
import { errorText } from '../api/error-text';
import { useReloadingRequests } from './use-reloading-requests';

/**
 * A section's list of records, loaded on mount and whenever `refreshSignal` changes, with the two
 * ways a section changes them (`submit` and `quietly`, see `useReloadingRequests`). A failed load sets `error`; a load that answers clears it. `load` keeps its identity while the
 * list it reads stays the same; a new `load` (another filter) loads again. `reload` and `setItems`
 * are there for a section's own changes to the list.
 */
export function useSectionList<T>(load: () => Promise<T[]>, refreshSignal: number | undefined) {
  const [items, setItems] = useState<T[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [error, setError] = useState('');
  // Live events can start loads in quick succession: only the latest may store its answer.
  const latestLoad = useRef(0);

  const reload = useCallback(() => {
    const ticket = ++latestLoad.current;
    return load().then(
      (list) => {
        if (ticket !== latestLoad.current) return;
        setItems(list);
        setLoaded(true);
        setError('');
      },
      (failure: unknown) => {
        if (ticket === latestLoad.current) setError(errorText(failure));
      },
    );
  }, [load]);

  useEffect(() => {
    void reload();
  }, [reload, refreshSignal]);

  const { submit, quietly } = useReloadingRequests(reload, setError);

  return { items, setItems, loaded, error, setError, reload, submit, quietly };
}
