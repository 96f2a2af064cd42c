// Where the product lives on the web. The reserved `example` names stand in until the real
// addresses are chosen; a build may point the page elsewhere with VITE_QUORVELL_SITE_URL.
const BUILT_IN_SITE = 'https://quorvell.example';

function configuredSite(): string {
  const configured: unknown = import.meta.env.VITE_QUORVELL_SITE_URL;
  return typeof configured === 'string' && configured.trim() !== '' ? configured.trim().replace(/\/+$/, '') : BUILT_IN_SITE;
}

export const SITE_URL = configuredSite();
export const SUPPORT_EMAIL = 'support@quorvell.example';
export const REPOSITORY_URL = 'https://git.quorvell.example/quorvell/quorvell';
export const LATEST_URL = `${SITE_URL}/meta/latest.json`;
export const CHANGELOG_URL = `${SITE_URL}/meta/changelog.json`;
export const DOWNLOADS_URL = `${SITE_URL}/downloads`;
export const MIRROR_URL = 'https://mirror.quorvell.example/downloads';

/** The host name of an address, or the address itself when it cannot be read. */
export function hostOf(address: string): string {
  try {
    return new URL(address).host;
  } catch {
    return address;
  }
}
