import { MarkdownView } from '../../core/components/markdown/markdown-view';
import { useLocale } from '../../core/locale/locale-context';
import type { NoteMode } from './notes-types';

interface Props {
  mode: NoteMode;
  body: string;
  onBody: (body: string) => void;
  /** While a save runs the text cannot change under it. */
  readOnly: boolean;
}

const BOX = 'h-[460px] min-w-0 rounded-lg border border-slate-800 bg-slate-950';

function RenderedBody({ body }: { body: string }) {
  const { tx } = useLocale();
  return (
    <div role="document" aria-label={tx('渲染预览', 'Rendered note')} className={`${BOX} overflow-y-auto p-4 break-words`}>
      {body.trim() ? <MarkdownView text={body} /> : <p className="text-sm text-slate-500">{tx('（空白笔记）', '(Empty note)')}</p>}
    </div>
  );
}

function SourceBody({ body, onBody, readOnly }: Omit<Props, 'mode'>) {
  const { tx } = useLocale();
  return (
    <textarea
      aria-label={tx('笔记正文', 'Note body')}
      value={body}
      onChange={(event) => onBody(event.target.value)}
      readOnly={readOnly}
      rows={18}
      spellCheck={false}
      className={`${BOX} w-full resize-y p-3 font-mono text-sm text-slate-100 outline-none focus:border-indigo-500`}
    />
  );
}

/** The body in the chosen mode: rendered, source, or both side by side. */
export function NoteContent({ mode, body, onBody, readOnly }: Props) {
  if (mode === 'preview') return <RenderedBody body={body} />;
  if (mode === 'edit') return <SourceBody body={body} onBody={onBody} readOnly={readOnly} />;
  return (
    <div className="grid grid-cols-2 gap-3">
      <SourceBody body={body} onBody={onBody} readOnly={readOnly} />
      <RenderedBody body={body} />
    </div>
  );
}
