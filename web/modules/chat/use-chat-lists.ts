import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import type { ChatBot, ChatProvider, Conversation } from './chat-types';
import { defaultProvider, enabledProviders } from './provider-choice';

/**
 * Providers, conversations and bots, loaded together on mount and whenever `refreshSignal`
 * changes, with the selection rules applied after each load. `loaded` turns true once the first
 * load has answered, so nothing claims "no model" before the engine said so.
 */
export function useChatLists(refreshSignal: number | undefined, onError: (text: string) => void) {
  const [providers, setProviders] = useState<ChatProvider[]>([]);
  const [conversations, setConversations] = useState<Conversation[]>([]);
  const [bots, setBots] = useState<ChatBot[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [providerId, setProviderId] = useState('');
  const [model, setModel] = useState('');
  const latestLoad = useRef(0);

  const reload = useCallback(() => {
    const ticket = ++latestLoad.current;
    return Promise.all([
      api.listLlmProviders<ChatProvider[]>(),
      api.listChatConversations<Conversation[]>(),
      api.listChatBots<ChatBot[]>().catch(() => [] as ChatBot[]),
    ]).then(
      ([providerList, conversationList, botList]) => {
        if (ticket !== latestLoad.current) return;
        const fallback = defaultProvider(providerList);
        setProviders(providerList);
        setConversations(conversationList);
        setBots(botList);
        setProviderId((current) =>
          enabledProviders(providerList).some((p) => p.id === current) ? current : (fallback?.id ?? ''),
        );
        setModel((current) => current || (fallback?.default_model ?? ''));
        setSelectedId((current) =>
          current && conversationList.some((c) => c.id === current) ? current : (conversationList[0]?.id ?? null),
        );
        setLoaded(true);
      },
      (error: unknown) => {
        if (ticket !== latestLoad.current) return;
        onError(errorText(error));
        setLoaded(true);
      },
    );
  }, [onError]);

  useEffect(() => {
    void reload();
  }, [reload, refreshSignal]);

  /** Puts the engine's answer in place of the record with its id. */
  const replaceConversation = useCallback((updated: Conversation) => {
    setConversations((list) => list.map((c) => (c.id === updated.id ? updated : c)));
  }, []);

  /** Changes some fields of one conversation in the list. */
  const patchConversation = useCallback((id: string, changes: Partial<Conversation>) => {
    setConversations((list) => list.map((c) => (c.id === id ? { ...c, ...changes } : c)));
  }, []);

  return {
    providers,
    conversations,
    setConversations,
    bots,
    setBots,
    loaded,
    selectedId,
    setSelectedId,
    providerId,
    setProviderId,
    model,
    setModel,
    reload,
    replaceConversation,
    patchConversation,
  };
}

export type ChatLists = ReturnType<typeof useChatLists>;
