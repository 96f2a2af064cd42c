const WHOLE_URL = /^https?:\/\/\S+$/i;

/** "url" when the whole text is one web address, else "text". */
export function captureContentType(text: string): 'url' | 'text' {
  return WHOLE_URL.test(text) ? 'url' : 'text';
}
