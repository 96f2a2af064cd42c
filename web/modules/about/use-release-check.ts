import { useCallback, useEffect, useRef, useState } from 'react';
import { acceptChangelog, acceptRelease } from './accept-records';
import { BUILT_IN_CHANGELOG, BUILT_IN_RELEASE } from './built-in-release';
import { fetchSiteJson } from './fetch-site-json';
import type { ChangelogRecord, ReleaseRecord } from './release-types';
import { CHANGELOG_URL, LATEST_URL } from './site-addresses';

export type CheckState = 'loading' | 'online' | 'fallback';

export interface ReleaseCheck {
  state: CheckState;
  release: ReleaseRecord;
  changelog: ChangelogRecord;
  checkedAt: Date | null;
  check: () => void;
}

/** Checks the site for the latest release and changelog on mount and on demand. */
export function useReleaseCheck(): ReleaseCheck {
  const [state, setState] = useState<CheckState>('loading');
  const [release, setRelease] = useState<ReleaseRecord>(BUILT_IN_RELEASE);
  const [changelog, setChangelog] = useState<ChangelogRecord>(BUILT_IN_CHANGELOG);
  const [checkedAt, setCheckedAt] = useState<Date | null>(null);
  const running = useRef<AbortController | null>(null);

  // Fetches both records; the state is already "loading" when this starts.
  const fetchRecords = useCallback(() => {
    running.current?.abort();
    const controller = new AbortController();
    running.current = controller;
    void Promise.all([fetchSiteJson(LATEST_URL, controller.signal), fetchSiteJson(CHANGELOG_URL, controller.signal)]).then(
      ([rawRelease, rawChangelog]) => {
        if (controller.signal.aborted) return;
        const fetchedRelease = acceptRelease(rawRelease);
        const fetchedChangelog = acceptChangelog(rawChangelog);
        if (fetchedRelease) setRelease(fetchedRelease);
        if (fetchedChangelog) setChangelog(fetchedChangelog);
        setState(fetchedRelease || fetchedChangelog ? 'online' : 'fallback');
        setCheckedAt(new Date());
      },
    );
  }, []);

  const check = useCallback(() => {
    setState('loading');
    fetchRecords();
  }, [fetchRecords]);

  useEffect(() => {
    fetchRecords();
    return () => running.current?.abort();
  }, [fetchRecords]);

  return { state, release, changelog, checkedAt, check };
}
