import { ChevronDown, ChevronRight, Pin } from 'lucide-react';
import { useState } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { formatCompactCount } from '../../core/usage/number-formats';
import { INPUT, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { formatLogTime } from './log-time';
import type { ChatMessage } from './usage-types';
import { matchingConversations, type useConversations } from './use-conversations';

interface Props {
  chats: ReturnType<typeof useConversations>;
  onOpenChat: (conversationId: string) => void;
}

/** Past AI conversations, searchable here, each expandable to its transcript. */
export function ConversationView({ chats, onOpenChat }: Props) {
  const { locale, tx } = useLocale();
  const [search, setSearch] = useState('');
  const [expandedId, setExpandedId] = useState('');
  const shown = matchingConversations(chats.conversations, search);
  const searchLabel = tx('搜索历史对话标题、模型或内容预览...', 'Search chat history...');

  const toggle = (id: string) => {
    if (expandedId === id) {
      setExpandedId('');
      return;
    }
    setExpandedId(id);
    chats.loadMessages(id);
  };

  return (
    <div className="space-y-3">
      <input
        type="search"
        value={search}
        onChange={(event) => setSearch(event.target.value)}
        placeholder={searchLabel}
        aria-label={searchLabel}
        className={INPUT}
      />
      {shown.length === 0 ? (
        <p className="py-6 text-center text-sm text-slate-500">{tx('暂无历史 AI 对话', 'No AI conversations yet')}</p>
      ) : (
        <ul className="space-y-1.5">
          {shown.map((conversation) => (
            <li key={conversation.id} className="rounded-lg border border-slate-800 bg-slate-950/30">
              <div className="flex flex-wrap items-center gap-2 p-2.5 text-xs">
                <button
                  type="button"
                  onClick={() => toggle(conversation.id)}
                  aria-expanded={expandedId === conversation.id}
                  className="flex min-w-0 flex-1 items-center gap-2 text-left"
                >
                  {expandedId === conversation.id ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
                  {conversation.pinned && <Pin size={12} aria-label="pinned" className="shrink-0 text-amber-400" />}
                  <span className="min-w-0">
                    <span className="flex flex-wrap items-center gap-2">
                      <span className="text-sm break-all text-slate-100">{conversation.title}</span>
                      {conversation.model && (
                        <span className="rounded border border-slate-700 px-1.5 font-mono text-[10px] text-slate-400">{conversation.model}</span>
                      )}
                    </span>
                    <span className="block truncate text-slate-500">{conversation.last_message_preview}</span>
                  </span>
                </button>
                <span className="flex shrink-0 items-center gap-2 text-slate-400">
                  <span>
                    {conversation.message_count} {tx('条消息', 'msgs')}
                  </span>
                  <span>{formatLogTime(conversation.updated_at, locale)}</span>
                  <button type="button" onClick={() => onOpenChat(conversation.id)} className={SECONDARY_BUTTON}>
                    {tx('继续对话', 'Continue')}
                  </button>
                </span>
              </div>
              {expandedId === conversation.id && (
                <Transcript loading={chats.loadingId === conversation.id} messages={chats.messages[conversation.id]} />
              )}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function Transcript({ loading, messages }: { loading: boolean; messages: ChatMessage[] | undefined }) {
  const { locale, tx } = useLocale();
  if (loading || !messages) {
    return <p className="border-t border-slate-800 p-3 text-xs text-slate-500">{tx('正在加载对话记录...', 'Loading transcript...')}</p>;
  }
  if (messages.length === 0) {
    return <p className="border-t border-slate-800 p-3 text-xs text-slate-500">{tx('该会话暂无消息', 'Empty conversation')}</p>;
  }
  const tokens = messages.reduce((sum, m) => sum + (Number(m.prompt_tokens) || 0) + (Number(m.completion_tokens) || 0), 0);
  return (
    <div className="space-y-2 border-t border-slate-800 p-3 text-xs">
      {tokens > 0 && (
        <p className="text-slate-400">
          {fillPlaceholders(tx('本对话累计记录 Token：{compact}', 'Recorded tokens in conversation: {compact}'), {
            compact: formatCompactCount(tokens),
          })}
        </p>
      )}
      <ul className="max-h-96 space-y-2 overflow-y-auto pr-1">
        {messages.map((message) => {
          const messageTokens = (Number(message.prompt_tokens) || 0) + (Number(message.completion_tokens) || 0);
          const assistant = message.role === 'assistant';
          return (
            <li key={message.id} className={`rounded-md p-2 ${assistant ? 'bg-slate-800/50' : 'bg-indigo-500/10'}`}>
              <p className="flex flex-wrap justify-between gap-2 text-[11px] text-slate-400">
                <span className="font-medium">
                  {assistant ? `${message.provider_name || 'AI'} · ${message.model ?? ''}` : tx('我', 'User')}
                </span>
                <span className="flex gap-2">
                  {assistant && messageTokens > 0 && <span>{messageTokens} tok</span>}
                  {typeof message.latency_ms === 'number' && <span>{message.latency_ms}ms</span>}
                  <span>{formatLogTime(message.created_at, locale)}</span>
                </span>
              </p>
              <p className="mt-1 break-words whitespace-pre-wrap text-slate-200">{message.content}</p>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
