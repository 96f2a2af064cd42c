import { useCallback, useEffect, useState } from 'react';
import { api } from '../../../core/api/api';
import type { SymbolMatch } from '../investing-types';

export const SEARCH_DELAY_MS = 260;

/**
 * The search text and its matches: 260 ms after the last change the trimmed text is sent; an
 * answer for a text that has changed since is dropped, and a failure counts as no match.
 */
export function useSymbolSearch() {
  const [text, setText] = useState('');
  const [matches, setMatches] = useState<SymbolMatch[]>([]);
  const [searching, setSearching] = useState(false);

  const change = useCallback((value: string) => {
    setText(value);
    setSearching(Boolean(value.trim()));
    if (!value.trim()) setMatches([]);
  }, []);

  useEffect(() => {
    const query = text.trim();
    if (!query) return;
    let current = true;
    const timer = setTimeout(() => {
      api
        .searchInvestSymbols<SymbolMatch[]>(query)
        .then((list) => (Array.isArray(list) ? list : []), () => [])
        .then((list) => {
          if (!current) return;
          setMatches(list);
          setSearching(false);
        });
    }, SEARCH_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [text]);

  return { text, change, matches, searching };
}
