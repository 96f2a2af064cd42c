import type { LlmPreset } from './llm-types';

export interface KeyPortal {
  url: string;
  /** The vendor's own key page, rather than the endpoint's own address. */
  official: boolean;
}

// Services whose key pages are known, matched in the lower-cased base URL.
const KNOWN_PORTALS: readonly { match: string; url: string }[] = [
  { match: 'openrouter.ai', url: 'https://openrouter.ai/settings/keys' },
  { match: 'siliconflow.cn', url: 'https://cloud.siliconflow.cn/account/ak' },
  { match: '11434', url: 'https://ollama.com/download' },
  { match: 'ollama', url: 'https://ollama.com/download' },
];

const LOCAL_HOSTS = new Set(['127.0.0.1', 'localhost', '::1', '[::1]', '0.0.0.0']);

function webUrl(text: string): URL | null {
  try {
    const url = new URL(text);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url : null;
  } catch {
    return null;
  }
}

/**
 * Where a key for `provider` can be had: the vendor's key page, a known service's key page, or
 * the origin of its base URL (not official on this machine). Only http and https addresses are
 * offered; anything else gives none.
 */
export function apiKeyPortal(
  provider: { base_url?: string | null },
  preset: Pick<LlmPreset, 'docs_url'> | null | undefined,
): KeyPortal | null {
  const docs = preset?.docs_url ? webUrl(preset.docs_url.trim()) : null;
  if (docs) return { url: docs.href, official: true };
  const base = (provider.base_url ?? '').trim();
  if (!base) return null;
  const lower = base.toLowerCase();
  const known = KNOWN_PORTALS.find((portal) => lower.includes(portal.match));
  if (known) return { url: known.url, official: true };
  const url = webUrl(base);
  if (!url) return null;
  return { url: url.origin, official: !LOCAL_HOSTS.has(url.hostname.toLowerCase()) };
}
