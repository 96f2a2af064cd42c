import { useCallback, useEffect, useState } from 'react';
import { acquireAuthToken } from '../api/acquire-auth-token';
import { api } from '../api/api';
import type { HealthRecord } from './frame-types';

/**
 * The page's connection to the engine. Each connection epoch (the first mount, then every
 * `reconnect`) acquires the token and then requests the health record.
 */
export function useConnection() {
  const [ready, setReady] = useState(false);
  const [hasToken, setHasToken] = useState(false);
  const [health, setHealth] = useState<HealthRecord | null>(null);
  const [epoch, setEpoch] = useState(0);

  useEffect(() => {
    let current = true;
    void (async () => {
      const token = await acquireAuthToken().catch(() => '');
      if (!current) return;
      setHasToken(token !== '');
      setReady(true);
      const record = await api.health<HealthRecord>().catch(() => null);
      if (current) setHealth(record ?? null);
    })();
    return () => {
      current = false;
    };
  }, [epoch]);

  /** Runs acquisition, health and the live socket again (after a token change). */
  const reconnect = useCallback(() => setEpoch((value) => value + 1), []);

  return { ready, hasToken, setHasToken, health, epoch, reconnect };
}
