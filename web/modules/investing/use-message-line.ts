import { useCallback, useState } from 'react';
import { errorText } from '../../core/api/error-text';

/**
 * The page's one message line and the way every request reports into it: `attempt` runs a
 * request and answers its value, or shows the failure's message and answers undefined.
 */
export function useMessageLine() {
  const [message, setMessage] = useState('');
  const attempt = useCallback(async <T>(request: () => Promise<T>): Promise<{ value: T } | undefined> => {
    try {
      return { value: await request() };
    } catch (failure) {
      setMessage(errorText(failure));
      return undefined;
    }
  }, []);
  return { message, show: setMessage, attempt };
}

export type Attempt = ReturnType<typeof useMessageLine>['attempt'];

/** Runs a one-click request (a delete), whose refusal the page does not report; answers whether it went through. */
export async function wentThrough(request: () => Promise<unknown>): Promise<boolean> {
  try {
    await request();
    return true;
  } catch {
    return false;
  }
}
