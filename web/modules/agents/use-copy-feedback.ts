import { useCallback, useEffect, useRef, useState } from 'react';
import { copyText } from './copy-text';

/** How long a copy button reads "Copied" after a successful copy. */
export const COPIED_FEEDBACK_MS = 1800;

/**
 * Copies texts and remembers which key was copied last for `COPIED_FEEDBACK_MS`; a newer copy
 * replaces the mark and its timer. A copy that fails calls `onFailure` instead.
 */
export function useCopyFeedback(onFailure: () => void) {
  const [copiedKey, setCopiedKey] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => () => clearTimeout(timer.current), []);

  const copy = useCallback(
    async (key: string, text: string) => {
      if (!(await copyText(text))) {
        onFailure();
        return;
      }
      clearTimeout(timer.current);
      setCopiedKey(key);
      timer.current = setTimeout(() => setCopiedKey(null), COPIED_FEEDBACK_MS);
    },
    [onFailure],
  );

  return { copiedKey, copy };
}
