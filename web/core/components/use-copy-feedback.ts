import { useCallback, useEffect, useRef, useState } from 'react';
import { copyText } from './copy-text';

/**
 * Copies texts and remembers which key was copied last for `feedbackMs`; a newer copy replaces
 * the mark and its timer. A copy that fails calls `onFailure` instead.
 */
export function useCopyFeedback(onFailure: () => void, feedbackMs: number) {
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
      timer.current = setTimeout(() => setCopiedKey(null), feedbackMs);
    },
    [onFailure, feedbackMs],
  );

  return { copiedKey, copy };
}
