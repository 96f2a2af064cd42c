/** `address` when it is an http(s) web address, else null: the site's records never open anything else. */
export function webLink(address: string): string | null {
  try {
    const url = new URL(address);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

/** A mail link for a plain e-mail address, else null. */
export function mailLink(address: string): string | null {
  return /^[^\s@:/?#]+@[^\s@:/?#]+$/.test(address) ? `mailto:${address}` : null;
}

/** An address without its scheme, as shown on the cards. */
export function withoutScheme(address: string): string {
  return address.replace(/^https?:\/\//i, '').replace(/\/$/, '');
}

/** The owner/name path of a repository address. */
export function repositoryPath(address: string): string {
  try {
    return new URL(address).pathname.replace(/^\/+|\/+$/g, '').replace(/\.git$/, '');
  } catch {
    return address;
  }
}

// Links to the outside open in a new browsing context that cannot reach back to this page.
export const OUTSIDE_LINK = { target: '_blank', rel: 'noopener noreferrer', referrerPolicy: 'no-referrer' } as const;
