import { useCallback } from 'react';
import { errorText } from '../api/error-text';

/**
 * The two ways a section changes its records, each reloading them on success:
 * - `submit`: a form's request; it clears `setError` first, a refusal sets it (the form keeps what
 *   was typed) and resolves false; success resolves true;
 * - `quietly`: a one-click request (toggle, delete); a refusal changes nothing and says nothing.
 */
export function useReloadingRequests(reload: () => Promise<unknown>, setError: (text: string) => void) {
  const submit = useCallback(
    async (request: () => Promise<unknown>) => {
      setError('');
      try {
        await request();
      } catch (failure) {
        setError(errorText(failure));
        return false;
      }
      await reload();
      return true;
    },
    [reload, setError],
  );

  const quietly = useCallback(
    async (request: () => Promise<unknown>) => {
      try {
        await request();
      } catch {
        return;
      }
      await reload();
    },
    [reload],
  );

  return { submit, quietly };
}
