import { useCallback } from 'react';
import { api } from '../../core/api/api';
import { useSectionList } from '../../core/sections/use-section-list';
import type { InboxFilter, InboxItem } from './inbox-types';

/**
 * The items of one status filter, loaded as a section list (on mount, when the filter or
 * `refreshSignal` changes and on `reload`), and `putFirst` for an item just captured.
 */
export function useInboxList(filter: InboxFilter, refreshSignal: number | undefined) {
  const load = useCallback(() => api.listInbox<InboxItem[]>(filter), [filter]);
  const { items, setItems, loaded, error, setError, reload } = useSectionList(load, refreshSignal);

  /** Puts a new item first, replacing an entry that has its id. */
  const putFirst = useCallback(
    (item: InboxItem) => setItems((list) => [item, ...list.filter((other) => other.id !== item.id)]),
    [setItems],
  );

  return { items, loaded, error, setError, reload, putFirst };
}
