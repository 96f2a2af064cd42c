import { useEffect, useState } from 'react';
import { api } from '../api/api';
import type { SearchResult } from './search-groups';

export const SEARCH_DEBOUNCE_MS = 120;

/**
 * Searches the engine for the trimmed query 120 ms after it last changed. `result` is null until
 * the first answer; a failed search keeps the previous result.
 */
export function usePaletteSearch(query: string) {
  const [result, setResult] = useState<SearchResult | null>(null);
  const [searchedFor, setSearchedFor] = useState('');
  const trimmed = query.trim();

  useEffect(() => {
    if (!trimmed) return;
    let current = true;
    const timer = setTimeout(() => {
      api
        .search<SearchResult>(trimmed, 'all')
        .then((answer) => {
          if (!current) return;
          setResult(answer ?? {});
          setSearchedFor(trimmed);
        })
        .catch(() => {});
    }, SEARCH_DEBOUNCE_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [trimmed]);

  const reset = () => {
    setResult(null);
    setSearchedFor('');
  };

  return { result, searchedFor, reset };
}
