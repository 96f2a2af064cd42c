import { useCallback, useEffect, useRef } from 'react';

/** How long a slider must rest before its value is sent. */
export const SETTLE_MS = 300;

/**
 * Sends a value once it has rested for `SETTLE_MS`, or at once on `release` (the pointer or key
 * let go): a slider dragged across ten steps sends one request. A value still waiting when the
 * view moves on is sent all the same, to whatever it carries as its target.
 */
export function useSettledValue<T>(send: (value: T) => void) {
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const pending = useRef<{ value: T } | null>(null);
  const sendRef = useRef(send);
  useEffect(() => {
    sendRef.current = send;
  }, [send]);

  const release = useCallback(() => {
    clearTimeout(timer.current);
    const next = pending.current;
    pending.current = null;
    if (next) sendRef.current(next.value);
  }, []);

  const change = useCallback(
    (value: T) => {
      pending.current = { value };
      clearTimeout(timer.current);
      timer.current = setTimeout(release, SETTLE_MS);
    },
    [release],
  );

  // Leaving the page sends what was still waiting.
  useEffect(() => () => release(), [release]);

  return { change, release };
}
