// Small display rules of the chat section.

/** "~950 tok", "~12.3k tok": the estimated context size. */
export function tokenEstimate(tokens: number): string {
  return tokens >= 1000 ? `~${(tokens / 1000).toFixed(1)}k tok` : `~${tokens} tok`;
}

/** The first `count` characters of `text`, never splitting a character outside the basic plane. */
export function firstCharacters(text: string, count: number): string {
  return Array.from(text).slice(0, count).join('');
}

/** Pinned conversations first, otherwise the order kept (the sort is stable). */
export function pinnedFirst<T extends { pinned: boolean }>(list: T[]): T[] {
  return [...list].sort((a, b) => Number(b.pinned) - Number(a.pinned));
}

/** A conversation matches a filter when its title or last preview holds it, in any case. */
export function matchesFilter(conversation: { title: string; last_message_preview?: string | null }, filter: string) {
  const needle = filter.trim().toLowerCase();
  if (!needle) return true;
  return [conversation.title, conversation.last_message_preview ?? ''].some((text) => text.toLowerCase().includes(needle));
}
