import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../../core/api/api';
import { errorText } from '../../../core/api/error-text';
import type { AssetProfile } from './profile-types';

/**
 * The profile of one asset, loaded on mount; `refresh` asks for a fresh copy while the last one
 * stays shown, and only the latest request may store its answer. The dialog is keyed by the
 * asset, so an answer for an asset no longer shown lands in an instance that is gone.
 */
export function useAssetProfile(assetId: string) {
  const [profile, setProfile] = useState<AssetProfile | null>(null);
  const [loading, setLoading] = useState(true);
  const [refreshing, setRefreshing] = useState(false);
  const [error, setError] = useState('');
  const latest = useRef(0);

  const request = useCallback(
    (refresh: boolean) => {
      const ticket = ++latest.current;
      return api.getInvestAssetProfile<AssetProfile>(assetId, refresh).then(
        (answer) => {
          if (ticket !== latest.current) return;
          setProfile(answer);
          setError('');
        },
        (failure: unknown) => {
          if (ticket === latest.current) setError(errorText(failure));
        },
      );
    },
    [assetId],
  );

  useEffect(() => {
    void request(false).finally(() => setLoading(false));
  }, [request]);

  const refresh = useCallback(() => {
    setRefreshing(true);
    setError('');
    void request(true).finally(() => setRefreshing(false));
  }, [request]);

  return { profile, loading, refreshing, error, refresh };
}
