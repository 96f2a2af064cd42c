// The developer converter's conversions, each a value or null when the input cannot be read.

/** Above this magnitude a timestamp is read as milliseconds, else as seconds. */
const MILLISECONDS_FROM = 100_000_000_000;

/** The moment a Unix timestamp (seconds, or milliseconds when large) names; null when it is none. */
export function timestampToDate(input: string): Date | null {
  const text = input.trim();
  const value = Number(text);
  if (!text || !Number.isFinite(value)) return null;
  const date = new Date(Math.abs(value) > MILLISECONDS_FROM ? value : value * 1000);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** Base64 of the text's UTF-8 bytes. */
export function base64Encode(text: string): string {
  let binary = '';
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary);
}

/** The UTF-8 text that Base64 `input` (trimmed) holds; null when it is not Base64 of UTF-8. */
export function base64Decode(input: string): string | null {
  try {
    const binary = atob(input.trim());
    const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}

export function urlEncode(text: string): string | null {
  try {
    return encodeURIComponent(text);
  } catch {
    // A lone surrogate cannot be encoded.
    return null;
  }
}

export function urlDecode(text: string): string | null {
  try {
    return decodeURIComponent(text);
  } catch {
    return null;
  }
}
