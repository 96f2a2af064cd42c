import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { dropDraft, keepDraft, readDraft, type NoteDraft } from './note-drafts';
import { tagProblem, tagsOf } from './note-tags';
import type { NoteDoc } from './notes-types';
import { freshNote, isDirty, savePayload, tagsEdited, type OpenNote } from './open-note';

/**
 * The note shown in the document pane and what the page does with it. Outcomes and failures go
 * to `say`. A typed body is kept as a draft in browser storage until it is saved or discarded.
 */
export function useOpenNote(say: (text: string) => void) {
  const { tx } = useLocale();
  const [note, setNoteState] = useState<OpenNote | null>(null);
  // Answers arrive after the user may have typed or opened another note, so they compare with the
  // latest state: an open or save answer applies only if no open started since, and a re-read's
  // only if, in addition, no open or save answer replaced the note meanwhile.
  const current = useRef<OpenNote | null>(null);
  const ticket = useRef(0);
  const replaced = useRef(0);
  const text = useRef(tx);
  useLayoutEffect(() => {
    text.current = tx;
  });

  const setNote = useCallback((next: OpenNote) => {
    current.current = next;
    setNoteState(next);
  }, []);
  const replaceNote = useCallback(
    (next: OpenNote) => {
      replaced.current++;
      setNote(next);
    },
    [setNote],
  );

  const restoredNotice = useCallback((draft: NoteDraft, doc: NoteDoc) => {
    const changedSince = draft.base_sha256 !== undefined && draft.base_sha256 !== doc.content_sha256;
    return changedSince
      ? text.current(
          '已恢复未保存的草稿，但这篇笔记在草稿之后已在别处修改：保存会被拒绝，请先复制草稿再放弃修改。',
          'Restored your unsaved draft, but the note changed elsewhere after it: saving will be refused, so copy your text and discard the changes first.',
        )
      : text.current('已恢复这篇笔记未保存的草稿。', 'Restored the unsaved draft of this note.');
  }, []);

  /** Opens note `id`, its draft restored; the notice is cleared unless `keepNotice` (a clip's outcome). */
  const open = useCallback(
    async (id: string, keepNotice = false) => {
      const mine = ++ticket.current;
      try {
        const doc = await api.obsidianDoc<NoteDoc>(id);
        if (mine !== ticket.current) return;
        const draft = readDraft(id);
        if (draft && draft.body !== doc.body) {
          replaceNote({ ...freshNote(doc), body: draft.body, base: draft.base_sha256 });
          say(restoredNotice(draft, doc));
          return;
        }
        if (draft) dropDraft(id);
        replaceNote(freshNote(doc));
        if (!keepNotice) say('');
      } catch (error) {
        if (mine === ticket.current) say(errorText(error));
      }
    },
    [say, replaceNote, restoredNotice],
  );

  /** Reads the open note again after a change elsewhere, unless its body is being edited. */
  const reread = useCallback(async () => {
    const shown = current.current;
    if (!shown || isDirty(shown)) return;
    const mine = ticket.current;
    const seen = replaced.current;
    try {
      const doc = await api.obsidianDoc<NoteDoc>(shown.doc.id);
      const now = current.current;
      const stale = mine !== ticket.current || seen !== replaced.current;
      if (stale || !now || now.doc.id !== doc.id || isDirty(now)) return;
      setNote({ ...freshNote(doc), tags: tagsEdited(now) ? now.tags : freshNote(doc).tags });
    } catch (error) {
      if (mine === ticket.current) say(errorText(error));
    }
  }, [say, setNote]);

  const setBody = useCallback(
    (body: string) => {
      const shown = current.current;
      if (!shown) return;
      setNote({ ...shown, body });
      if (body === shown.doc.body) dropDraft(shown.doc.id);
      else keepDraft(shown.doc.id, { body, base_sha256: shown.base });
    },
    [setNote],
  );

  const setTags = useCallback(
    (tags: string) => {
      const shown = current.current;
      if (shown) setNote({ ...shown, tags });
    },
    [setNote],
  );

  /** Sends the tags (and the body when edited); true when the engine took them. */
  const save = useCallback(async () => {
    const shown = current.current;
    if (!shown || tagProblem(tagsOf(shown.tags))) return false;
    const payload = savePayload(shown);
    const withBody = 'body' in payload;
    const mine = ticket.current;
    try {
      const doc = await api.updateObsidianDoc<NoteDoc>(shown.doc.id, payload);
      dropDraft(shown.doc.id);
      if (mine === ticket.current) replaceNote(freshNote(doc));
      say(
        withBody
          ? text.current('笔记正文与 YAML Frontmatter 已无损写回磁盘。', 'Note content & Frontmatter saved.')
          : text.current('YAML Frontmatter 标签已无损写回磁盘。', 'YAML Frontmatter tags saved.'),
      );
      return true;
    } catch (error) {
      const kept = withBody ? ` ${text.current('你的正文仍在编辑框中，并已保存为草稿。', 'Your text stays in the editor and is kept as a draft.')}` : '';
      say(`${errorText(error)}${kept}`);
      return false;
    }
  }, [say, replaceNote]);

  /** Drops the typed body and its draft and reads the note as it is now. */
  const discard = useCallback(async () => {
    const shown = current.current;
    if (!shown) return;
    dropDraft(shown.doc.id);
    await open(shown.doc.id);
  }, [open]);

  return { note, open, reread, setBody, setTags, save, discard };
}
