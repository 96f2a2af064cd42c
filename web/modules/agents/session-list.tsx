import { Trash2 } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import type { AgentSession } from './agent-types';
import { StatusBadge } from './status-badge';

interface Props {
  sessions: AgentSession[];
  loaded: boolean;
  selectedId: string | null;
  onSelect: (id: string) => void;
  onDelete: (id: string) => void;
}

/** The sessions as cards; a click selects one, the bin deletes it without asking. */
export function SessionList({ sessions, loaded, selectedId, onSelect, onDelete }: Props) {
  const { tx } = useLocale();
  if (!loaded) return <p className="p-3 text-sm text-slate-500">{tx('加载中…', 'Loading…')}</p>;
  if (sessions.length === 0) return <p className="p-3 text-sm text-slate-500">暂无编码 Agent 会话</p>;
  return (
    <ul className="space-y-2">
      {sessions.map((session) => {
        const selected = session.id === selectedId;
        return (
          <li key={session.id} className="relative">
            <button
              type="button"
              onClick={() => onSelect(session.id)}
              aria-current={selected ? 'true' : undefined}
              className={`block w-full rounded-lg border p-3 pr-10 text-left transition-colors ${
                selected
                  ? 'border-indigo-500 bg-indigo-500/10'
                  : 'border-slate-800 bg-slate-950 hover:border-slate-600'
              }`}
            >
              <span className="flex items-start gap-2">
                <span className="line-clamp-2 min-w-0 flex-1 text-sm font-medium break-words text-slate-100">{session.title}</span>
                <StatusBadge status={session.status} />
              </span>
              <span className="mt-1 block font-mono text-[11px] text-indigo-300">{session.provider}</span>
              <span className="mt-0.5 block truncate font-mono text-[11px] text-slate-500" title={session.workspace_path}>
                {session.workspace_path}
              </span>
            </button>
            <button
              type="button"
              onClick={() => onDelete(session.id)}
              aria-label={tx('删除会话', 'Delete session')}
              title={tx('删除会话', 'Delete session')}
              className="absolute right-2 bottom-2 rounded p-1 text-slate-500 hover:bg-rose-500/10 hover:text-rose-400"
            >
              <Trash2 size={14} aria-hidden="true" />
            </button>
          </li>
        );
      })}
    </ul>
  );
}
