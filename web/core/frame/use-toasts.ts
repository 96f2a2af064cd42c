import { useCallback, useEffect, useRef, useState } from 'react';
import type { Toast } from './frame-types';

export const MAX_TOASTS = 4;
export const TOAST_LIFETIME_MS = 8000;

/** The toast stack: at most four, newest last, each gone 8 s after it came or when closed. */
export function useToasts() {
  const [toasts, setToasts] = useState<Toast[]>([]);
  const timers = useRef(new Map<number, ReturnType<typeof setTimeout>>());

  const dismissToast = useCallback((id: number) => {
    const timer = timers.current.get(id);
    if (timer !== undefined) clearTimeout(timer);
    timers.current.delete(id);
    setToasts((current) => current.filter((toast) => toast.id !== id));
  }, []);

  const pushToast = useCallback(
    (title: string, body: string) => {
      const toast: Toast = { id: Date.now() + Math.random(), title, body };
      setToasts((current) => [...current.slice(-(MAX_TOASTS - 1)), toast]);
      timers.current.set(
        toast.id,
        setTimeout(() => dismissToast(toast.id), TOAST_LIFETIME_MS),
      );
    },
    [dismissToast],
  );

  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending.values()) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  return { toasts, pushToast, dismissToast };
}
