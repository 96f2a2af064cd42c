import { Pencil, Pin, PinOff, Trash2 } from 'lucide-react';
import { useRef, useState } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import type { Conversation } from './chat-types';

interface Props {
  conversation: Conversation;
  selected: boolean;
  onSelect: () => void;
  onTogglePin: () => void;
  onRename: (title: string) => void;
  onDelete: () => void;
}

const ACTION = 'rounded p-1 text-slate-400 hover:bg-slate-700 hover:text-slate-100';

/** One conversation in the sidebar: pin mark, title, model, and its actions on hover. */
export function ConversationItem({ conversation, selected, onSelect, onTogglePin, onRename, onDelete }: Props) {
  const { t } = useLocale();
  const [draft, setDraft] = useState<string | null>(null);
  // Enter or Escape ends the edit; the field's blur as it goes must not end it a second time.
  const ended = useRef(false);

  const start = () => {
    ended.current = false;
    setDraft(conversation.title);
  };
  const finish = (save: boolean) => {
    if (ended.current) return;
    ended.current = true;
    if (save && draft !== null) onRename(draft);
    setDraft(null);
  };

  return (
    <li
      className={`group flex items-center gap-1 rounded-lg px-2 py-1.5 text-sm ${
        selected ? 'bg-indigo-500/15 text-slate-100' : 'text-slate-300 hover:bg-slate-800/70'
      }`}
    >
      {draft !== null ? (
        <input
          autoFocus
          aria-label={t('chat.rename')}
          value={draft}
          onChange={(event) => setDraft(event.target.value)}
          onBlur={() => finish(true)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') finish(true);
            if (event.key === 'Escape') finish(false);
          }}
          className="min-w-0 flex-1 rounded border border-indigo-500/60 bg-slate-900 px-1.5 py-0.5 text-sm text-slate-100 outline-none"
        />
      ) : (
        <button
          type="button"
          onClick={onSelect}
          aria-current={selected ? 'true' : undefined}
          className="flex min-w-0 flex-1 flex-col items-start text-left"
        >
          <span className="flex w-full min-w-0 items-center gap-1">
            {conversation.pinned && <Pin size={12} aria-hidden="true" className="shrink-0 text-amber-300" />}
            <span className="truncate">{conversation.title}</span>
          </span>
          <span className="w-full truncate font-mono text-[11px] text-slate-500">{conversation.model || '-'}</span>
        </button>
      )}
      {draft === null && (
        <span className="flex shrink-0 items-center opacity-100 md:opacity-0 md:group-focus-within:opacity-100 md:group-hover:opacity-100">
          <button
            type="button"
            onClick={onTogglePin}
            title={conversation.pinned ? t('chat.unpin') : t('chat.pin')}
            aria-label={conversation.pinned ? t('chat.unpin') : t('chat.pin')}
            className={ACTION}
          >
            {conversation.pinned ? <PinOff size={13} aria-hidden="true" /> : <Pin size={13} aria-hidden="true" />}
          </button>
          <button
            type="button"
            onClick={start}
            title={t('chat.rename')}
            aria-label={t('chat.rename')}
            className={ACTION}
          >
            <Pencil size={13} aria-hidden="true" />
          </button>
          <button type="button" onClick={onDelete} title={t('chat.delete')} aria-label={t('chat.delete')} className={ACTION}>
            <Trash2 size={13} aria-hidden="true" />
          </button>
        </span>
      )}
    </li>
  );
}
