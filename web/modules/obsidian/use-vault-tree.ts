import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import type { VaultTree } from './notes-types';

/** Whether the first tree answer is still awaited, came, or the first request failed. */
export type TreeStatus = 'loading' | 'loaded' | 'failed';

/**
 * The vault tree, loaded on mount and whenever `refreshSignal` changes. A failed load goes to
 * `say` and keeps the tree last shown.
 */
export function useVaultTree(refreshSignal: number | undefined, say: (text: string) => void) {
  const [tree, setTree] = useState<VaultTree | null>(null);
  const [failed, setFailed] = useState(false);
  // Live events can start loads in quick succession: only the latest may store its answer.
  const latest = useRef(0);

  const reload = useCallback(() => {
    const ticket = ++latest.current;
    return api.obsidianTree<VaultTree>().then(
      (answer) => {
        if (ticket === latest.current) setTree(answer);
      },
      (error: unknown) => {
        if (ticket !== latest.current) return;
        setFailed(true);
        say(errorText(error));
      },
    );
  }, [say]);

  useEffect(() => {
    void reload();
  }, [reload, refreshSignal]);

  const status: TreeStatus = tree ? 'loaded' : failed ? 'failed' : 'loading';
  return { tree, status, reload };
}
