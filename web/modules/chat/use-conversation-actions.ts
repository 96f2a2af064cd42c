import { useState, type Dispatch, type SetStateAction } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { pinnedFirst } from './chat-format';
import type { ChatMessage, CompactionResult, Conversation } from './chat-types';
import { parseModelOption } from './provider-choice';
import type { ChatLists } from './use-chat-lists';

interface Options {
  lists: ChatLists;
  setMessages: Dispatch<SetStateAction<ChatMessage[]>>;
  setNotice: (text: string) => void;
  setSummaryOpen: (open: boolean) => void;
}

/** What the sidebar and the header do to conversations, each with its engine call. */
export function useConversationActions({ lists, setMessages, setNotice, setSummaryOpen }: Options) {
  const { t, tx } = useLocale();
  const [compacting, setCompacting] = useState(false);
  const selected = lists.conversations.find((c) => c.id === lists.selectedId) ?? null;

  const update = (id: string, changes: object) => api.updateChatConversation<Conversation>(id, changes);

  /** Changes sent without waiting for the view: a failure leaves things as they were. */
  const quietly = (id: string, changes: object) =>
    update(id, changes).then(lists.replaceConversation, () => undefined);

  const switchModel = (value: string) => {
    const choice = parseModelOption(value);
    if (!choice) return;
    lists.setProviderId(choice.providerId);
    lists.setModel(choice.model);
    if (lists.selectedId) void quietly(lists.selectedId, { provider_id: choice.providerId, model: choice.model });
  };

  const togglePin = async (conversation: Conversation) => {
    try {
      const updated = await update(conversation.id, { pinned: !conversation.pinned });
      lists.setConversations((list) => pinnedFirst(list.map((c) => (c.id === updated.id ? updated : c))));
    } catch (error) {
      setNotice(errorText(error));
    }
  };

  const rename = async (conversation: Conversation, title: string) => {
    const trimmed = title.trim();
    if (!trimmed || trimmed === conversation.title) return;
    try {
      lists.replaceConversation(await update(conversation.id, { title: trimmed }));
    } catch (error) {
      setNotice(errorText(error));
    }
  };

  const remove = async (conversation: Conversation) => {
    try {
      await api.deleteChatConversation(conversation.id);
    } catch (error) {
      setNotice(errorText(error));
      return;
    }
    const rest = lists.conversations.filter((c) => c.id !== conversation.id);
    lists.setConversations(rest);
    if (lists.selectedId === conversation.id) {
      lists.setSelectedId(rest[0]?.id ?? null);
      setMessages([]);
    }
  };

  const clear = async () => {
    if (!selected) return;
    try {
      await api.clearChatMessages(selected.id);
    } catch (error) {
      setNotice(errorText(error));
      return;
    }
    setMessages([]);
    setSummaryOpen(false);
    lists.patchConversation(selected.id, {
      message_count: 0,
      context_summary: null,
      summary_until_msg_id: null,
      estimated_context_tokens: 0,
    });
  };

  const compact = async () => {
    if (!selected || compacting) return;
    setCompacting(true);
    try {
      const result = await api.compactChatConversation<CompactionResult>(selected.id);
      if (result.compacted) {
        lists.patchConversation(selected.id, {
          context_summary: result.context_summary,
          summary_until_msg_id: result.summary_until_msg_id,
          estimated_context_tokens: result.estimated_context_tokens,
        });
        setSummaryOpen(true);
        setNotice(
          fillPlaceholders(
            tx(
              '已压缩 {compacted_messages} 条较早消息（保留最近 {kept_recent_messages} 条原文），当前约 {estimated_context_tokens} tokens',
              'Compacted {compacted_messages} older messages (kept {kept_recent_messages} recent), ~{estimated_context_tokens} tokens',
            ),
            {
              compacted_messages: result.compacted_messages,
              kept_recent_messages: result.kept_recent_messages,
              estimated_context_tokens: result.estimated_context_tokens,
            },
          ),
        );
      } else {
        setNotice(
          fillPlaceholders(
            tx(
              '当前未压缩消息仅 {kept_recent_messages} 条，暂无需压缩上下文',
              'Only {kept_recent_messages} uncompacted messages — no compaction needed yet',
            ),
            { kept_recent_messages: result.kept_recent_messages },
          ),
        );
      }
    } catch (error) {
      setNotice(errorText(error));
    } finally {
      setCompacting(false);
    }
  };

  const exportNote = async () => {
    if (!selected) return;
    try {
      const { rel_path } = await api.exportChatNote<{ rel_path: string }>(selected.id);
      setNotice(`${t('chat.exported')}${rel_path}`);
    } catch (error) {
      setNotice(errorText(error));
    }
  };

  const saveToInbox = async (message: ChatMessage) => {
    try {
      await api.createInbox({
        raw_content: `[AI Chat · ${message.model || 'LLM'}]\n${message.content}`,
        source: 'desktop_quick',
        content_type: 'text',
        auto_triage: true,
        async_triage: true,
      });
      setNotice(t('chat.savedToInbox'));
    } catch (error) {
      setNotice(errorText(error));
    }
  };

  return { selected, compacting, switchModel, togglePin, rename, remove, clear, compact, exportNote, saveToInbox, quietly };
}
