export const SITE_FETCH_TIMEOUT_MS = 8_000;
export const SITE_FETCH_MAX_BYTES = 256 * 1024;

/**
 * Reads a public JSON file from the product site: fresh (no cache), without cookies, given up after
 * `SITE_FETCH_TIMEOUT_MS` and refused once more than `SITE_FETCH_MAX_BYTES` have arrived, counted as
 * the body streams so a huge or endless answer never sits in memory. Any failure gives null; the
 * page then keeps what it already shows.
 */
export async function fetchSiteJson(url: string, cancel?: AbortSignal): Promise<unknown> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), SITE_FETCH_TIMEOUT_MS);
  const stopOnCancel = () => controller.abort();
  cancel?.addEventListener('abort', stopOnCancel);
  try {
    const response = await fetch(url, { cache: 'no-store', credentials: 'omit', signal: controller.signal });
    if (!response.ok || !response.body) return null;
    const text = await readLimited(response.body, controller);
    return text === null ? null : (JSON.parse(text) as unknown);
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
    cancel?.removeEventListener('abort', stopOnCancel);
  }
}

async function readLimited(body: ReadableStream<Uint8Array>, controller: AbortController): Promise<string | null> {
  const reader = body.getReader();
  const stopReading = () => void reader.cancel().catch(() => {});
  controller.signal.addEventListener('abort', stopReading);
  const chunks: Uint8Array[] = [];
  let received = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (controller.signal.aborted) return null;
      if (done) break;
      received += value.byteLength;
      if (received > SITE_FETCH_MAX_BYTES) {
        controller.abort();
        return null;
      }
      chunks.push(value);
    }
  } finally {
    controller.signal.removeEventListener('abort', stopReading);
  }
  const whole = new Uint8Array(received);
  let offset = 0;
  for (const chunk of chunks) {
    whole.set(chunk, offset);
    offset += chunk.byteLength;
  }
  return new TextDecoder().decode(whole);
}
