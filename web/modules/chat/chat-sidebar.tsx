import { Pencil, Plus, X } from 'lucide-react';
import { useState } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { BotIcon } from './bot-icon';
import { matchesFilter } from './chat-format';
import type { ChatBot, Conversation } from './chat-types';
import { ConversationItem } from './conversation-item';
import type { useConversationActions } from './use-conversation-actions';

interface Props {
  narrow: boolean;
  bots: ChatBot[];
  conversations: Conversation[];
  selectedId: string | null;
  actions: ReturnType<typeof useConversationActions>;
  onNewChat: () => void;
  onSelect: (id: string) => void;
  onStartBot: (bot: ChatBot) => void;
  onEditBot: (bot: ChatBot) => void;
  onClose: () => void;
}

/** New chat, the role bots, the filter and the conversation list. */
export function ChatSidebar(props: Props) {
  const { t, tx } = useLocale();
  const [filter, setFilter] = useState('');
  const { narrow, bots, actions } = props;
  const shown = props.conversations.filter((c) => matchesFilter(c, filter));

  return (
    <aside
      aria-label={t('chat.conversations')}
      className={`qv-surface-card flex flex-col gap-3 overflow-y-auto border-slate-800 bg-slate-900 p-3 ${
        narrow
          ? 'absolute inset-y-0 left-0 z-30 w-[min(216px,62%)] rounded-r-xl border-r shadow-2xl'
          : 'w-64 shrink-0 rounded-xl border'
      }`}
    >
      <div className="flex items-center gap-2">
        <button
          type="button"
          onClick={props.onNewChat}
          className="flex flex-1 items-center justify-center gap-1.5 rounded-lg bg-indigo-600 px-3 py-2 text-sm font-medium text-white hover:bg-indigo-500"
        >
          <Plus size={15} aria-hidden="true" />
          {t('chat.newChat')}
        </button>
        {narrow && (
          <button
            type="button"
            onClick={props.onClose}
            aria-label={tx('关闭', 'Close')}
            className="rounded-lg p-2 text-slate-400 hover:bg-slate-800"
          >
            <X size={16} aria-hidden="true" />
          </button>
        )}
      </div>
      {bots.length > 0 && (
        <section aria-label={tx('预置角色 Bot', 'Role Bots')}>
          <div className="mb-1 flex items-baseline justify-between text-xs">
            <span className="font-semibold text-slate-300">{tx('预置角色 Bot', 'Role Bots')}</span>
            {!narrow && <span className="text-slate-500">{tx('点选直聊 / 可改设定', 'Click to chat')}</span>}
          </div>
          <ul className="space-y-1">
            {bots.map((bot) => (
              <li key={bot.id} className="flex items-center gap-1 rounded-lg hover:bg-slate-800/70">
                <button
                  type="button"
                  onClick={() => props.onStartBot(bot)}
                  className="flex min-w-0 flex-1 items-center gap-2 px-1.5 py-1 text-left"
                >
                  <BotIcon icon={bot.icon} size={14} />
                  <span className="min-w-0">
                    <span className="block truncate text-sm text-slate-200">{bot.name}</span>
                    {!narrow && <span className="block truncate text-[11px] text-slate-500">{bot.description}</span>}
                  </span>
                </button>
                <button
                  type="button"
                  onClick={() => props.onEditBot(bot)}
                  title={tx('修改初始上下文', 'Edit initial context')}
                  aria-label={`${tx('修改初始上下文', 'Edit initial context')} ${bot.name}`}
                  className="rounded p-1.5 text-slate-400 hover:bg-slate-700 hover:text-slate-100"
                >
                  <Pencil size={13} aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
      <input
        type="search"
        value={filter}
        onChange={(event) => setFilter(event.target.value)}
        placeholder={t('chat.searchConv')}
        aria-label={t('chat.searchConv')}
        className="rounded-lg border border-slate-700 bg-slate-950/60 px-2.5 py-1.5 text-sm text-slate-200 outline-none focus:border-indigo-500"
      />
      {shown.length === 0 ? (
        <p className="rounded-lg border border-dashed border-slate-700 p-3 text-center text-xs text-slate-500">
          {t('chat.noConversations')}
        </p>
      ) : (
        <ul className="space-y-0.5" aria-label={t('chat.conversations')}>
          {shown.map((conversation) => (
            <ConversationItem
              key={conversation.id}
              conversation={conversation}
              selected={conversation.id === props.selectedId}
              onSelect={() => props.onSelect(conversation.id)}
              onTogglePin={() => void actions.togglePin(conversation)}
              onRename={(title) => void actions.rename(conversation, title)}
              onDelete={() => void actions.remove(conversation)}
            />
          ))}
        </ul>
      )}
    </aside>
  );
}
