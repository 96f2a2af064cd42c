/** A version as the page shows it, after its own "v" prefix: without a leading "v" or "V". */
export function bareVersion(version: string): string {
  return version.trim().replace(/^[vV]/, '');
}

/** The whole-number parts of a version; a leading "v" is dropped and an unreadable part reads as 0. */
function versionParts(version: string): number[] {
  return bareVersion(version)
    .split('.')
    .map((part) => (/^\d+$/.test(part) ? Number(part) : 0));
}

/** Negative, zero or positive as `a` is older than, equal to or newer than `b`. */
export function compareVersions(a: string, b: string): number {
  const left = versionParts(a);
  const right = versionParts(b);
  const positions = Math.max(left.length, right.length, 3);
  for (let i = 0; i < positions; i += 1) {
    const difference = (left[i] ?? 0) - (right[i] ?? 0);
    if (difference !== 0) return difference;
  }
  return 0;
}

export function isUpdateAvailable(latest: string, installed: string): boolean {
  return compareVersions(latest, installed) > 0;
}
