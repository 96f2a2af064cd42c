import { useEffect, useLayoutEffect, useRef } from 'react';

/** Calls `onSave` on Ctrl+S or Cmd+S anywhere in the page while mounted, in place of the browser's own save. */
export function useSaveKey(onSave: () => void) {
  const latest = useRef(onSave);
  useLayoutEffect(() => {
    latest.current = onSave;
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== 's') return;
      event.preventDefault();
      latest.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
