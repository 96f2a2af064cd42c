import { useEffect, useState } from 'react';
import { api } from '../api/api';
import type { AgentBadgeCounts } from './frame-types';

interface AgentSession {
  status?: string;
}

/** Counts running and waiting sessions while `active`, again on every refresh signal. */
export function useAgentBadge(active: boolean, refreshSignal: number): AgentBadgeCounts {
  const [counts, setCounts] = useState<AgentBadgeCounts>({ running: 0, waitingApproval: 0 });

  useEffect(() => {
    if (!active) return;
    let current = true;
    api
      .listAgentSessions<AgentSession[]>()
      .then((sessions) => {
        if (!current || !Array.isArray(sessions)) return;
        setCounts({
          running: sessions.filter((s) => s.status === 'running').length,
          waitingApproval: sessions.filter((s) => s.status === 'waiting_approval').length,
        });
      })
      // A failed count keeps the previous one: the badge is a hint, not a report.
      .catch(() => {});
    return () => {
      current = false;
    };
  }, [active, refreshSignal]);

  return counts;
}
