// Browser-storage preferences. Storage may be missing or throw (private mode, disabled storage):
// reads then give null and writes are dropped, so callers keep their state in memory only.

export function readPreference(key: string): string | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** Stores `value`; false when storage refused it (missing, disabled or full). */
export function writePreference(key: string, value: string): boolean {
  try {
    window.localStorage.setItem(key, value);
    return true;
  } catch {
    // The choice still applies for this page; it is just not remembered.
    return false;
  }
}

export function removePreference(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // Nothing was readable there either.
  }
}

/** The stored keys that start with `prefix`; none when storage is unreadable. */
export function preferenceKeys(prefix: string): string[] {
  try {
    const storage = window.localStorage;
    const keys: string[] = [];
    for (let index = 0; index < storage.length; index++) {
      const key = storage.key(index);
      if (key?.startsWith(prefix)) keys.push(key);
    }
    return keys;
  } catch {
    return [];
  }
}
