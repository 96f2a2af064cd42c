import { BookOpen, RefreshCw } from 'lucide-react';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';

interface Props {
  totalDocs: number;
  busy: boolean;
  onReindex: () => void;
}

/** The title with the note count, what the bridge does, and the reindex button. */
export function NotesHeader({ totalDocs, busy, onReindex }: Props) {
  const { tx } = useLocale();
  return (
    <header className="flex flex-wrap items-start justify-between gap-3">
      <div className="min-w-0">
        <h1 className="flex items-center gap-2 text-lg font-semibold text-slate-100">
          <BookOpen size={20} aria-hidden="true" className="shrink-0 text-indigo-400" />
          {fillPlaceholders(tx('Obsidian 知识库桥接（{total_docs} 篇）', 'Obsidian Vault Bridge ({total_docs} notes)'), {
            total_docs: totalDocs,
          })}
        </h1>
        <p className="mt-0.5 text-xs break-words text-slate-400">
          {tx(
            'watchdog 监听 + SHA-256 防环同步 + FTS5 全文检索 + Markdown 实时预览/编辑 + 网页剪藏',
            'Watchdog sync + SHA-256 loop guard + FTS5 search + Markdown preview/editor + Web Clipper',
          )}
        </p>
      </div>
      <button type="button" onClick={onReindex} disabled={busy} className={`${SECONDARY_BUTTON} shrink-0`}>
        <RefreshCw size={14} aria-hidden="true" className={busy ? 'animate-spin' : ''} />
        {tx('重建索引', 'Reindex')}
      </button>
    </header>
  );
}
