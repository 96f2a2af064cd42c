import { useCallback, useState } from 'react';

/** A form's sending flag: `send` marks it while `task` runs, so the button cannot send twice. */
export function useSending() {
  const [sending, setSending] = useState(false);
  const send = useCallback(async <T>(task: () => Promise<T>): Promise<T> => {
    setSending(true);
    try {
      return await task();
    } finally {
      setSending(false);
    }
  }, []);
  return { sending, send };
}
