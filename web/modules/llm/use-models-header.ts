import { useEffect, useState } from 'react';
import { api } from '../../core/api/api';
import type { ActiveDefault } from './llm-types';
import type { UsageSummary } from './usage-types';

/**
 * The header's active default and 30-day usage, loaded together whenever `reloadKey` changes.
 * Both are kept only when both answer; a failure leaves the header as it was.
 */
export function useModelsHeader(reloadKey: string) {
  const [header, setHeader] = useState<{ active: ActiveDefault; usage: UsageSummary } | null>(null);

  useEffect(() => {
    let current = true;
    Promise.all([api.getActiveDefaultLlm<ActiveDefault>(), api.getLlmUsageSummary<UsageSummary>(30)])
      .then(([active, usage]) => {
        if (current && active && usage) setHeader({ active, usage });
      })
      .catch(() => {});
    return () => {
      current = false;
    };
  }, [reloadKey]);

  return header;
}
