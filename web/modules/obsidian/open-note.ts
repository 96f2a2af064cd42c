// The open note as the page edits it, and the request a save makes of it.
import { tagsOf, tagsText } from './note-tags';
import type { NoteDoc } from './notes-types';

/** The note as last read, the texts typed over it, and the file version the body is based on. */
export interface OpenNote {
  doc: NoteDoc;
  body: string;
  tags: string;
  base?: string;
}

/** Whether the body text differs from the stored body. */
export const isDirty = (note: OpenNote) => note.body !== note.doc.body;

/** Whether the tags text differs from the stored tags. */
export const tagsEdited = (note: OpenNote) => note.tags !== tagsText(note.doc.tags);

/** A note fresh from the engine, with nothing typed over it. */
export const freshNote = (doc: NoteDoc): OpenNote => ({
  doc,
  body: doc.body,
  tags: tagsText(doc.tags),
  base: doc.content_sha256,
});

/** The save request: the tags always, the body only when edited, and the version it is based on. */
export function savePayload(note: OpenNote) {
  return {
    tags: tagsOf(note.tags),
    ...(isDirty(note) ? { body: note.body } : {}),
    ...(note.base ? { base_sha256: note.base } : {}),
  };
}
