// Unsaved note bodies kept in browser storage, one key per note, so that opening another note,
// a reload or a closed window loses no typing. Only the newest drafts are kept.
import {
  preferenceKeys,
  readPreference,
  removePreference,
  writePreference,
} from '../../core/storage/local-preference';

export const DRAFT_PREFIX = 'quorvell_notes_draft_';
/** Note ids, newest draft first; its name does not start with the draft prefix. */
const ORDER_KEY = 'quorvell_notes_drafts_order';
export const KEPT_DRAFTS = 20;

/** A body typed over the version of the file whose hash is `base_sha256`. */
export interface NoteDraft {
  body: string;
  base_sha256?: string;
}

const draftKey = (id: string) => `${DRAFT_PREFIX}${id}`;

export function readDraft(id: string): NoteDraft | null {
  const stored = readPreference(draftKey(id));
  if (stored === null) return null;
  try {
    const draft = JSON.parse(stored) as Partial<NoteDraft>;
    if (typeof draft.body !== 'string') return null;
    const base = typeof draft.base_sha256 === 'string' ? draft.base_sha256 : undefined;
    return { body: draft.body, base_sha256: base };
  } catch {
    return null;
  }
}

/** Ids of every stored draft, newest first; drafts missing from the order list count as oldest. */
function draftOrder(): string[] {
  const present = preferenceKeys(DRAFT_PREFIX).map((key) => key.slice(DRAFT_PREFIX.length));
  let listed: unknown = [];
  try {
    listed = JSON.parse(readPreference(ORDER_KEY) ?? '[]');
  } catch {
    // An unreadable list: every draft counts as equally old.
  }
  const ordered = Array.isArray(listed) ? listed.filter((id): id is string => present.includes(id)) : [];
  return [...ordered, ...present.filter((id) => !ordered.includes(id))];
}

/**
 * Keeps `draft` as the newest draft and drops the oldest beyond the kept number. A draft that
 * storage refuses (full) is removed rather than left at an older text.
 */
export function keepDraft(id: string, draft: NoteDraft): void {
  if (!writePreference(draftKey(id), JSON.stringify(draft))) {
    dropDraft(id);
    return;
  }
  const order = draftOrder();
  if (order[0] === id) return;
  const newest = [id, ...order.filter((other) => other !== id)];
  for (const old of newest.slice(KEPT_DRAFTS)) removePreference(draftKey(old));
  writePreference(ORDER_KEY, JSON.stringify(newest.slice(0, KEPT_DRAFTS)));
}

export function dropDraft(id: string): void {
  removePreference(draftKey(id));
}
