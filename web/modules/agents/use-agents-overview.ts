import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import type { AgentProvider, AgentSession } from './agent-types';
import { errorText } from '../../core/api/error-text';

/** The selection after a load: the current one while it still exists, else the first session. */
function keptSelection(current: string | null, sessions: AgentSession[]): string | null {
  if (current && sessions.some((session) => session.id === current)) return current;
  return sessions[0]?.id ?? null;
}

/**
 * Providers, sessions and the selected session, loaded together on mount and whenever
 * `refreshSignal` changes. A failed load leaves what was shown and reports through `onError`.
 */
export function useAgentsOverview(refreshSignal: number | undefined, onError: (text: string) => void) {
  const [providers, setProviders] = useState<AgentProvider[]>([]);
  const [sessions, setSessions] = useState<AgentSession[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  // Only the latest load may store its answers: live events can start loads in quick succession.
  const latestLoad = useRef(0);

  const reload = useCallback(() => {
    const ticket = ++latestLoad.current;
    return Promise.allSettled([
      api.listAgentProviders<AgentProvider[]>(),
      api.listAgentSessions<AgentSession[]>(),
    ]).then(([providerList, sessionList]) => {
      if (ticket !== latestLoad.current) return;
      if (providerList.status === 'fulfilled') setProviders(providerList.value);
      if (sessionList.status === 'fulfilled') {
        setSessions(sessionList.value);
        setSelectedId((current) => keptSelection(current, sessionList.value));
      }
      const failure = [providerList, sessionList].find((result) => result.status === 'rejected');
      if (failure) onError(errorText(failure.reason));
      setLoaded(true);
    });
  }, [onError]);

  useEffect(() => {
    void reload();
  }, [reload, refreshSignal]);

  return { providers, setProviders, sessions, loaded, selectedId, setSelectedId, reload };
}
