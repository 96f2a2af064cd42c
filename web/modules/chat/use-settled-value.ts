import { useCallback, useEffect, useRef } from 'react';

/** How long a slider must rest before its value is sent. */
export const SETTLE_MS = 300;

/**
 * Sends a value once it has rested for `SETTLE_MS`, or at once on `release` (the pointer or key
 * let go), and never the same value twice in a row: a slider dragged across ten steps sends one.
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

  /** Forgets a value not yet sent (the conversation it belonged to is no longer open). */
  const cancel = useCallback(() => {
    clearTimeout(timer.current);
    pending.current = null;
  }, []);

  useEffect(() => () => clearTimeout(timer.current), []);

  return { change, release, cancel };
}
