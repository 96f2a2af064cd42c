import { useCallback, useEffect, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { DEFAULT_FAILOVER_POLICY } from './failover-policy';
import type { FailoverPolicy, FailoverState, FeatureRoute, LlmPreset, LlmProvider } from './llm-types';

/**
 * What the config tab shows: providers, presets, failover state, routes and the banner. Loads on
 * first display, on every refresh signal and after every change (`reload`). A failed providers or
 * presets request shows in the banner; failover and routes are optional and fail quietly.
 */
export function useProviderPanel(refreshSignal: number) {
  const [providers, setProviders] = useState<LlmProvider[]>([]);
  const [presets, setPresets] = useState<LlmPreset[]>([]);
  const [failover, setFailover] = useState<FailoverState | null>(null);
  const [policy, setPolicy] = useState<FailoverPolicy>(DEFAULT_FAILOVER_POLICY);
  const [routes, setRoutes] = useState<FeatureRoute[]>([]);
  const [banner, setBanner] = useState('');
  const [loads, setLoads] = useState(0);

  useEffect(() => {
    let current = true;
    Promise.all([
      api.listLlmProviders<LlmProvider[]>(),
      api.listLlmPresets<LlmPreset[]>(),
      api.getLlmFailover<FailoverState>().catch(() => null),
      api.getLlmFeatureRouting<FeatureRoute[]>().catch(() => []),
    ])
      .then(([nextProviders, nextPresets, nextFailover, nextRoutes]) => {
        if (!current) return;
        setProviders(nextProviders ?? []);
        setPresets(nextPresets ?? []);
        if (nextFailover) {
          setFailover(nextFailover);
          setPolicy(nextFailover.config);
        }
        setRoutes(Array.isArray(nextRoutes) ? nextRoutes : []);
      })
      .catch((error: unknown) => {
        if (current) setBanner(errorText(error));
      });
    return () => {
      current = false;
    };
  }, [refreshSignal, loads]);

  const reload = useCallback(() => setLoads((n) => n + 1), []);

  /** Keeps a failover answer as the state and the editable policy. */
  const keepFailover = useCallback((state: FailoverState) => {
    setFailover(state);
    setPolicy(state.config);
  }, []);

  return {
    providers,
    presets,
    failover,
    setFailover,
    keepFailover,
    policy,
    setPolicy,
    routes,
    setRoutes,
    banner,
    setBanner,
    reload,
  };
}

export type ProviderPanelState = ReturnType<typeof useProviderPanel>;
