import { Search, X, Zap } from 'lucide-react';
import { useState } from 'react';
import { useEscapeKey } from '../components/use-escape-key';
import type { Navigate } from '../frame/frame-types';
import { useLocale } from '../locale/locale-context';
import { QUICK_JUMPS } from './quick-jumps';
import { PaletteResults } from './palette-results';
import { usePaletteSearch } from './use-palette-search';

interface Props {
  onClose: () => void;
  onNavigate: Navigate;
}

/**
 * The command palette: quick jumps to every section, or a search across sections. It is mounted
 * only while open, so closing it drops the query and the results.
 */
export function CommandPalette({ onClose, onNavigate }: Props) {
  const { tx } = useLocale();
  const [query, setQuery] = useState('');
  const { result } = usePaletteSearch(query);

  useEscapeKey(onClose);

  const go: Navigate = (id, target) => {
    onNavigate(id, target);
    onClose();
  };

  return (
    <div
      className="fixed inset-0 z-[60] flex justify-center bg-slate-950/70 px-4 pt-20 backdrop-blur-sm"
      onClick={onClose}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={tx('全局命令搜索', 'Command Search')}
        onClick={(event) => event.stopPropagation()}
        className="qv-surface-card flex max-h-[70vh] w-full max-w-2xl flex-col self-start overflow-hidden rounded-2xl border border-slate-700 bg-slate-900 shadow-2xl"
      >
        <div className="flex items-center gap-2 border-b border-slate-800 px-4 py-3">
          <Search size={18} className="text-slate-400" aria-hidden="true" />
          <input
            autoFocus
            value={query}
            onChange={(event) => setQuery(event.target.value)}
            placeholder={tx(
              '跨模块搜索 Todo、收件箱、Obsidian FTS5 笔记... (Esc 关闭)',
              'Search Todos, Inbox, Obsidian notes, Projects... (Esc to close)',
            )}
            aria-label={tx('搜索', 'Search')}
            className="flex-1 bg-transparent text-sm text-slate-100 outline-none placeholder:text-slate-500"
          />
          <button
            type="button"
            onClick={onClose}
            aria-label={tx('关闭', 'Close')}
            className="rounded p-1 text-slate-400 hover:bg-slate-800 hover:text-slate-100"
          >
            <X size={16} aria-hidden="true" />
          </button>
        </div>
        <div className="overflow-y-auto p-2">
          {query.trim() ? (
            <PaletteResults query={query} result={result} onChoose={go} />
          ) : (
            <section aria-label={tx('快捷跳转', 'Quick Jump')}>
              <h3 className="flex items-center gap-1 px-2 py-1 text-xs font-semibold text-slate-500">
                <Zap size={12} aria-hidden="true" />
                {tx('快捷跳转', 'Quick Jump')}
              </h3>
              {QUICK_JUMPS.map((jump) => (
                <button
                  key={jump.id}
                  type="button"
                  onClick={() => go(jump.id)}
                  className="block w-full rounded-lg px-3 py-2 text-left text-sm text-slate-200 hover:bg-slate-800"
                >
                  {tx(jump.zh, jump.en)}
                </button>
              ))}
            </section>
          )}
        </div>
      </div>
    </div>
  );
}
