import { useEffect, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import type { ChatConversation, ChatMessage } from './usage-types';

/**
 * Past chat conversations, loaded on first display and on every refresh signal, and each one's
 * messages loaded once on first expansion and kept for the panel's life.
 */
export function useConversations(refreshSignal: number, onError: (message: string) => void) {
  const [conversations, setConversations] = useState<ChatConversation[]>([]);
  const [messages, setMessages] = useState<Record<string, ChatMessage[]>>({});
  const [loadingId, setLoadingId] = useState('');
  const [loads, setLoads] = useState(0);

  useEffect(() => {
    let current = true;
    api
      .listChatConversations<ChatConversation[]>()
      .then((list) => {
        if (current) setConversations(Array.isArray(list) ? list : []);
      })
      .catch((error: unknown) => {
        if (current) onError(errorText(error));
      });
    return () => {
      current = false;
    };
    // onError is the panel's message setter.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [refreshSignal, loads]);

  const loadMessages = async (id: string) => {
    if (messages[id]) return;
    setLoadingId(id);
    let loaded: ChatMessage[] = [];
    try {
      loaded = (await api.listChatMessages<ChatMessage[]>(id)) ?? [];
    } catch (error) {
      onError(errorText(error));
    }
    setMessages((all) => ({ ...all, [id]: loaded }));
    setLoadingId('');
  };

  return {
    conversations,
    messages,
    loadingId,
    loadMessages: (id: string) => void loadMessages(id),
    reload: () => setLoads((n) => n + 1),
  };
}

/** The conversations whose title, model or last message contains the trimmed text, ignoring case. */
export function matchingConversations(conversations: ChatConversation[], text: string) {
  const needle = text.trim().toLowerCase();
  if (!needle) return conversations;
  return conversations.filter((conversation) =>
    [conversation.title, conversation.model, conversation.last_message_preview].some((field) =>
      (field ?? '').toLowerCase().includes(needle),
    ),
  );
}
