import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import type { InboxFilter, InboxItem } from './inbox-types';

/**
 * The items of one status filter, loaded on mount, when the filter or `refreshSignal` changes and
 * on `reload`. A load that succeeds clears `error`; one that fails keeps the list and sets it; `loaded` says a load has succeeded,
 * so an empty list is known to be empty rather than not yet read.
 */
export function useInboxList(filter: InboxFilter, refreshSignal: number | undefined) {
  const [items, setItems] = useState<InboxItem[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [error, setError] = useState('');
  // Only the latest load may store its answer: live events can start loads in quick succession.
  const latestLoad = useRef(0);

  const reload = useCallback(() => {
    const ticket = ++latestLoad.current;
    return api.listInbox<InboxItem[]>(filter).then(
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
  }, [filter]);

  useEffect(() => {
    void reload();
  }, [reload, refreshSignal]);

  /** Puts a new item first, replacing an entry that has its id. */
  const putFirst = useCallback((item: InboxItem) => {
    setItems((list) => [item, ...list.filter((other) => other.id !== item.id)]);
  }, []);

  return { items, loaded, error, setError, reload, putFirst };
}
