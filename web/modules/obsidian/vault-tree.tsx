import { FileText, Folder } from 'lucide-react';
import type { ReactNode } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import type { TreeNode } from './notes-types';

interface Props {
  nodes: TreeNode[];
  openId: string | null;
  onOpen: (docId: string) => void;
}

/** Folders and notes depth first in the engine's order; a note with a document id opens on click. */
export function VaultTree({ nodes, openId, onOpen }: Props) {
  const { tx } = useLocale();
  if (nodes.length === 0) {
    return <p className="p-3 text-sm text-slate-500">{tx('受管目录暂无 Markdown 笔记', 'No Markdown notes found in managed vault')}</p>;
  }
  const lines: ReactNode[] = [];
  const walk = (level: TreeNode[], depth: number) => {
    for (const node of level) {
      lines.push(<TreeLine key={`${node.is_dir ? 'd' : 'f'}:${node.path}`} node={node} depth={depth} openId={openId} onOpen={onOpen} />);
      if (node.is_dir) walk(node.children ?? [], depth + 1);
    }
  };
  walk(nodes, 0);
  return <ul className="space-y-0.5 py-1 text-sm">{lines}</ul>;
}

function TreeLine({ node, depth, openId, onOpen }: { node: TreeNode; depth: number } & Omit<Props, 'nodes'>) {
  if (node.is_dir) {
    return (
      <li className="flex items-center gap-1.5 py-1 pr-2 text-slate-300" style={{ paddingLeft: depth * 12 + 8 }}>
        <Folder size={14} aria-hidden="true" className="shrink-0 text-amber-400" />
        <span className="min-w-0 flex-1 truncate" title={node.name}>
          {node.name}
        </span>
        <span className="shrink-0 text-xs text-slate-500">{node.doc_count ?? 0}</span>
      </li>
    );
  }
  const open = node.doc_id !== undefined && node.doc_id === openId;
  return (
    <li>
      <button
        type="button"
        aria-current={open ? 'true' : undefined}
        onClick={() => node.doc_id && onOpen(node.doc_id)}
        title={node.path}
        className={`flex w-full items-center gap-1.5 rounded-md py-1 pr-2 text-left ${
          open ? 'bg-indigo-500/20 text-indigo-100' : 'text-slate-300 hover:bg-slate-800'
        }`}
        style={{ paddingLeft: depth * 12 + 12 }}
      >
        <FileText size={14} aria-hidden="true" className="shrink-0 text-slate-400" />
        <span className="min-w-0 flex-1 truncate">{node.name}</span>
      </button>
    </li>
  );
}
