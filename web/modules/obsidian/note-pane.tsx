import { useEffect, useRef } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { NoteContent } from './note-content';
import { NoteModeSwitch } from './note-mode-switch';
import { NoteTagsRow } from './note-tags-row';
import type { NoteMode } from './notes-types';
import { isDirty, type OpenNote } from './open-note';

interface Props {
  note: OpenNote | null;
  mode: NoteMode;
  onMode: (mode: NoteMode) => void;
  narrow: boolean;
  busy: boolean;
  onBody: (body: string) => void;
  onTags: (tags: string) => void;
  onSave: () => void;
  onDiscard: () => void;
}

/** The open note: title and path, the mode switch, type, tags, and the body in the chosen mode. */
export function NotePane(props: Props) {
  const { tx } = useLocale();
  if (!props.note) {
    return (
      <p className="rounded-xl border border-dashed border-slate-700 p-6 text-center text-sm text-slate-500">
        {tx('从左侧目录选择一篇 Obsidian 笔记进行 Markdown 渲染预览或无损编辑', 'Select an Obsidian note from the left tree to preview or edit')}
      </p>
    );
  }
  return <OpenNotePane {...props} note={props.note} />;
}

function OpenNotePane({ note, mode, onMode, narrow, busy, onBody, onTags, onSave, onDiscard }: Props & { note: OpenNote }) {
  const { doc } = note;
  const article = useRef<HTMLElement>(null);
  // On a phone the note lies below the tree: bring a newly opened one into view.
  useEffect(() => {
    if (narrow) article.current?.scrollIntoView?.({ block: 'start' });
  }, [doc.id, narrow]);
  // Two columns do not fit a phone: Split shows the source alone there.
  const shownMode = narrow && mode === 'split' ? 'edit' : mode;
  return (
    <article ref={article} aria-label={doc.title} className="min-w-0 scroll-mt-2 space-y-3">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="min-w-0">
          <h2 className="text-base font-semibold break-words text-slate-100">{doc.title}</h2>
          <p className="font-mono text-xs break-all text-slate-500">{doc.rel_path}</p>
        </div>
        <div className="flex shrink-0 items-center gap-2">
          <NoteModeSwitch mode={shownMode} onMode={onMode} narrow={narrow} />
          <span className="rounded-md bg-slate-800 px-2 py-0.5 text-xs text-slate-300">{doc.doc_type}</span>
        </div>
      </div>
      <NoteTagsRow tags={note.tags} onTags={onTags} dirty={isDirty(note)} busy={busy} onSave={onSave} onDiscard={onDiscard} />
      <NoteContent mode={shownMode} body={note.body} onBody={onBody} readOnly={busy} />
    </article>
  );
}
