import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import type { AgentDiff, AgentLogEntry } from './agent-types';

/** A loaded value together with the session it belongs to. */
interface Owned<T> {
  sessionId: string;
  value: T;
}

/** `owned`'s value when it belongs to `sessionId`: another session's never shows, not even briefly. */
const valueFor = <T,>(owned: Owned<T> | null, sessionId: string | null) =>
  owned && owned.sessionId === sessionId ? owned.value : null;

/**
 * The audit log and the diff of the selected session, loaded on selection and whenever
 * `refreshSignal` changes. Each loads on its own, so a diff that fails (a slow or broken
 * repository) still lets the log that explains it show; failures keep what was shown.
 */
export function useSessionDetail(sessionId: string | null, refreshSignal: number | undefined) {
  const [logs, setLogs] = useState<Owned<AgentLogEntry[]> | null>(null);
  const [diff, setDiff] = useState<Owned<AgentDiff> | null>(null);
  // Only the latest load may store its answers, so a slow earlier answer cannot replace a newer one.
  const latestLoad = useRef(0);

  const reloadDetail = useCallback(() => {
    if (!sessionId) return;
    const ticket = ++latestLoad.current;
    const store =
      <T,>(set: (owned: Owned<T>) => void) =>
      (value: T) => {
        if (ticket === latestLoad.current) set({ sessionId, value });
      };
    api.listAgentLogs<AgentLogEntry[]>(sessionId).then(store(setLogs), () => {});
    api.getAgentDiff<AgentDiff>(sessionId).then(store(setDiff), () => {});
  }, [sessionId]);

  useEffect(() => {
    reloadDetail();
  }, [reloadDetail, refreshSignal]);

  return { logs: valueFor(logs, sessionId) ?? [], diff: valueFor(diff, sessionId), reloadDetail };
}
