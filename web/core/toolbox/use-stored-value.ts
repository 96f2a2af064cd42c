import { useEffect, useState } from 'react';

/**
 * A value read from browser storage by `read`, read again whenever `changedEvent` fires in this
 * tab or storage changes in another.
 */
export function useStoredValue<T>(read: () => T, changedEvent: string): T {
  const [value, setValue] = useState(read);
  useEffect(() => {
    const reread = () => setValue(read());
    window.addEventListener(changedEvent, reread);
    window.addEventListener('storage', reread);
    return () => {
      window.removeEventListener(changedEvent, reread);
      window.removeEventListener('storage', reread);
    };
  }, [read, changedEvent]);
  return value;
}
