import type { DownloadKey } from './release-types';

/** Which installer suits the browser's platform; Apple machines are taken as Apple silicon. */
export function platformDownloadKey(userAgent: string): DownloadKey {
  if (/Windows/i.test(userAgent)) return 'windows_x64';
  if (/Mac OS X|Macintosh/i.test(userAgent)) return 'macos_arm64';
  return 'linux_x64';
}
