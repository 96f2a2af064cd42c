const WHOLE_URL = /^https?:\/\/\S+$/i;

/** "url" when the whole text is one web address, else "text". */
export function captureContentType(text: string): 'url' | 'text' {
  return WHOLE_URL.test(text) ? 'url' : 'text';
}

/** The new inbox item every capture in the page sends: triaged by the engine in the background. */
export function inboxCapture(text: string) {
  const content = text.trim();
  return {
    source: 'desktop_quick',
    content_type: captureContentType(content),
    raw_content: content,
    auto_triage: true,
    async_triage: true,
  };
}
