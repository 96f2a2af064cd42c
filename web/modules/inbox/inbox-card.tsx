import { LoaderCircle, Pencil, Sparkles, Trash2 } from 'lucide-react';
import { useState, type KeyboardEvent, type ReactNode } from 'react';
import { CONVERSION_TARGETS, inspectOf, minuteOf, type ConversionTarget } from './inbox-choices';
import type { InboxItem } from './inbox-types';

interface Props {
  item: InboxItem;
  /** The editor, when this card is being edited. */
  editor: ReactNode | null;
  onInspect: () => void;
  onConvert: (target: ConversionTarget) => Promise<void>;
  onEdit: () => void;
  onDelete: () => void;
}

/** One captured item: where it came from, its text and summary, and what can be done with it. */
export function InboxCard({ item, editor, onInspect, onConvert, onEdit, onDelete }: Props) {
  const [converting, setConverting] = useState<ConversionTarget | null>(null);

  const convert = async (target: ConversionTarget) => {
    setConverting(target);
    try {
      await onConvert(target);
    } finally {
      setConverting(null);
    }
  };
  const inspectOnEnter = (event: KeyboardEvent) => {
    if (event.key === 'Enter' && event.target === event.currentTarget) onInspect();
  };

  const summary = item.ai_summary && item.ai_summary !== item.raw_content ? item.ai_summary : null;
  return (
    <li>
      <article
        tabIndex={editor ? undefined : 0}
        aria-label={inspectOf(item).title}
        onClick={editor ? undefined : onInspect}
        onKeyDown={editor ? undefined : inspectOnEnter}
        className="qv-surface-card min-w-0 cursor-pointer rounded-xl border border-slate-800 bg-slate-900 p-3 hover:border-slate-700 focus-visible:outline-2 focus-visible:outline-indigo-500"
      >
        <div className="flex flex-wrap items-center gap-2 text-xs text-slate-400">
          <span className="rounded bg-slate-800 px-1.5 py-0.5 font-mono text-slate-300">{item.source}</span>
          <span>{item.content_type}</span>
          {item.ai_suggested_type && (
            <span className="inline-flex items-center gap-1 rounded-full border border-indigo-500/40 bg-indigo-500/10 px-2 py-0.5 text-indigo-300">
              <Sparkles size={12} aria-hidden="true" />
              AI 建议: {item.ai_suggested_type}
            </span>
          )}
          <time dateTime={item.created_at} className="ml-auto">
            {minuteOf(item.created_at)}
          </time>
        </div>
        {editor ?? (
          <>
            <p className="mt-2 text-sm whitespace-pre-wrap text-slate-100 [overflow-wrap:anywhere]">{item.raw_content}</p>
            {summary && <p className="mt-1 text-xs text-slate-400 [overflow-wrap:anywhere]">摘要：{summary}</p>}
            <div className="mt-3 flex flex-wrap items-center gap-2" onClick={(event) => event.stopPropagation()}>
              {item.status === 'pending' &&
                CONVERSION_TARGETS.map(({ target, label, tone }) => (
                  <button
                    key={target}
                    type="button"
                    disabled={converting !== null}
                    aria-busy={converting === target}
                    onClick={() => void convert(target)}
                    className={`inline-flex items-center gap-1 rounded-lg border px-2.5 py-1 text-xs disabled:cursor-not-allowed disabled:opacity-50 ${tone}`}
                  >
                    {converting === target && <LoaderCircle size={12} aria-hidden="true" className="animate-spin" />}
                    {label}
                  </button>
                ))}
              {item.converted_entity_type && (
                <span className="text-xs text-slate-400 [overflow-wrap:anywhere]">
                  已流转 → {item.converted_entity_type} ({item.converted_entity_id ?? ''})
                </span>
              )}
              <span className="ml-auto flex items-center gap-1">
                <IconButton label="编辑条目" onClick={onEdit} disabled={converting !== null}>
                  <Pencil size={14} aria-hidden="true" />
                </IconButton>
                <IconButton label="删除条目" onClick={onDelete} disabled={converting !== null}>
                  <Trash2 size={14} aria-hidden="true" />
                </IconButton>
              </span>
            </div>
          </>
        )}
      </article>
    </li>
  );
}

function IconButton({ label, onClick, disabled, children }: { label: string; onClick: () => void; disabled: boolean; children: ReactNode }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      disabled={disabled}
      className="rounded p-1.5 text-slate-400 hover:bg-slate-800 hover:text-slate-100 disabled:opacity-50"
    >
      {children}
    </button>
  );
}
