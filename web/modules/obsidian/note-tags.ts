// The tags field: one line of comma-separated tags, checked before a save sends them.

export const MOST_TAGS = 50;
export const TAG_CHARACTERS = 100;

/** The tags of the field: split at commas, trimmed, empty parts dropped. */
export function tagsOf(text: string): string[] {
  return text
    .split(',')
    .map((tag) => tag.trim())
    .filter((tag) => tag !== '');
}

/** The field's text for a note's tags. */
export const tagsText = (tags: readonly string[]) => tags.join(', ');

export type TagProblem = 'too-many' | 'too-long' | 'control';

/** What keeps `tags` from being saved, or null. Lengths count characters, not UTF-16 units. */
export function tagProblem(tags: readonly string[]): TagProblem | null {
  if (tags.length > MOST_TAGS) return 'too-many';
  if (tags.some((tag) => [...tag].length > TAG_CHARACTERS)) return 'too-long';
  // eslint-disable-next-line no-control-regex -- control characters are exactly what is refused
  if (tags.some((tag) => /[\u0000-\u001f\u007f]/.test(tag))) return 'control';
  return null;
}
