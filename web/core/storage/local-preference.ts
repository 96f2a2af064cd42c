// Browser-storage preferences. Storage may be missing or throw (private mode, disabled storage):
// reads then give null and writes are dropped, so callers keep their state in memory only.

export function readPreference(key: string): string | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writePreference(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // The choice still applies for this page; it is just not remembered.
  }
}

export function removePreference(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // Nothing was readable there either.
  }
}
