import { useCallback, useRef, useState, type Dispatch, type RefObject, type SetStateAction } from 'react';
import { api } from '../../core/api/api';
import { streamChatReply } from '../../core/api/chat-stream';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { firstCharacters } from './chat-format';
import type { ChatMessage, Conversation, StreamMeta } from './chat-types';
import { enabledProviders, turnTarget } from './provider-choice';
import type { ChatLists } from './use-chat-lists';
import type { useLiveReply } from './use-live-reply';

const PROVISIONAL_PREFIX = 'temp_user_';

interface Options {
  lists: ChatLists;
  messages: ChatMessage[];
  setMessages: Dispatch<SetStateAction<ChatMessage[]>>;
  reloadMessages: (silent?: boolean) => Promise<void>;
  adoptEmpty: (id: string) => void;
  /** The conversation on screen right now. */
  shown: RefObject<string | null>;
  composer: string;
  setComposer: Dispatch<SetStateAction<string>>;
  systemPrompt: string;
  temperature: number;
  setNotice: (text: string) => void;
  live: ReturnType<typeof useLiveReply>;
  onSent: () => void;
}

function provisionalMessage(conversationId: string, content: string): ChatMessage {
  const now = Date.now();
  return {
    id: `${PROVISIONAL_PREFIX}${now}`,
    conversation_id: conversationId,
    role: 'user',
    content,
    reasoning_content: null,
    provider_id: null,
    model: null,
    prompt_tokens: 0,
    completion_tokens: 0,
    latency_ms: null,
    created_at: new Date(now).toISOString(),
  };
}

/** Puts the stored user message in place of the provisional one, once. */
function withStoredUserMessage(list: ChatMessage[], stored: ChatMessage): ChatMessage[] {
  const kept = list.filter((m) => !m.id.startsWith(PROVISIONAL_PREFIX));
  return kept.some((m) => m.id === stored.id) ? kept : [...kept, stored];
}

// The platform rejects an aborted fetch with a DOMException, which is not an Error everywhere.
const isAbort = (error: unknown) => (error as { name?: unknown } | null)?.name === 'AbortError';

/**
 * Sending, regenerating and stopping a turn. While a reply streams, its handlers change what is on
 * screen only while its conversation is the one shown: switching away never pours it into another.
 */
export function useChatTurn(options: Options) {
  const { t, tx } = useLocale();
  const [streamingId, setStreamingId] = useState<string | null>(null);
  const abort = useRef<AbortController | null>(null);
  const running = useRef(false);

  const createForFirstMessage = async (content: string): Promise<string | null> => {
    const { lists } = options;
    try {
      const created = await api.createChatConversation<Conversation>({
        title: firstCharacters(content, 32) || t('chat.newChat'),
        provider_id: lists.providerId || null,
        model: lists.model || null,
        system_prompt: options.systemPrompt.trim() || null,
        temperature: options.temperature,
      });
      lists.setConversations((list) => [created, ...list]);
      options.adoptEmpty(created.id);
      lists.setSelectedId(created.id);
      options.shown.current = created.id;
      return created.id;
    } catch (error) {
      options.setNotice(errorText(error));
      return null;
    }
  };

  const metaNotice = (meta: StreamMeta) => {
    if (meta.failover_from) {
      return fillPlaceholders(
        tx(
          '主模型 {failover_from} 超时或异常，已自动切换至 {provider_name} / {model}',
          'Primary model {failover_from} failed/timed out; switched to {provider_name} / {model}',
        ),
        { failover_from: meta.failover_from, provider_name: meta.provider_name, model: meta.model },
      );
    }
    if (meta.auto_compacted) {
      return tx(
        '对话上下文较长，已自动压缩更早历史并保留最近 8 条消息以加速响应。',
        'Older turns were automatically compacted into a summary to keep context fast and focused.',
      );
    }
    return null;
  };

  const send = async (given?: string, regenerate = false) => {
    const { lists, live } = options;
    const content = (given ?? options.composer).trim();
    if ((!content && !regenerate) || running.current) return;
    if (enabledProviders(lists.providers).length === 0) {
      options.setNotice(t('chat.unconfiguredDesc'));
      return;
    }
    running.current = true;
    try {
      const conversationId = lists.selectedId ?? (await createForFirstMessage(content));
      const target = turnTarget(lists.providers, lists.providerId, lists.model);
      if (!conversationId || !target) return;
      await runTurn(conversationId, content, regenerate, target);
    } finally {
      running.current = false;
      abort.current = null;
      setStreamingId(null);
      live.end();
    }
  };

  const runTurn = async (
    conversationId: string,
    content: string,
    regenerate: boolean,
    target: NonNullable<ReturnType<typeof turnTarget>>,
  ) => {
    const { lists, live, setMessages, setNotice } = options;
    const isShown = () => options.shown.current === conversationId;
    if (regenerate) {
      setMessages((list) => (list.at(-1)?.role === 'assistant' ? list.slice(0, -1) : list));
    } else {
      options.setComposer('');
      setMessages((list) => [...list, provisionalMessage(conversationId, content)]);
    }
    setNotice('');
    setStreamingId(conversationId);
    live.start(conversationId, `${target.provider.name} · ${target.model}`);
    options.onSent();
    const controller = new AbortController();
    abort.current = controller;
    let storedUserMessage = false;

    try {
      await streamChatReply(
        conversationId,
        {
          content: content || 'continue',
          provider_id: target.provider.id,
          model: target.model,
          system_prompt: options.systemPrompt,
          temperature: options.temperature,
          regenerate,
        },
        {
          onMeta: (value) => {
            const meta = value as StreamMeta;
            live.relabel(`${meta.provider_name} · ${meta.model}`);
            const changes: Partial<Conversation> = { provider_id: meta.provider_id, model: meta.model };
            if (meta.conversation_title) changes.title = meta.conversation_title;
            if (typeof meta.estimated_context_tokens === 'number') changes.estimated_context_tokens = meta.estimated_context_tokens;
            if ('context_summary' in meta) changes.context_summary = meta.context_summary;
            lists.patchConversation(meta.conversation_id, changes);
            if (meta.user_message) storedUserMessage = true;
            if (!isShown()) return;
            const notice = metaNotice(meta);
            if (notice) setNotice(notice);
            if (meta.user_message) setMessages((list) => withStoredUserMessage(list, meta.user_message!));
          },
          onReasoning: (text) => live.append('reasoning', text),
          onDelta: (text) => live.append('text', text),
          onDone: (value) => {
            const message = value as ChatMessage;
            live.clearTexts();
            if (isShown()) setMessages((list) => (list.some((m) => m.id === message.id) ? list : [...list, message]));
          },
          onError: (text) => {
            if (isShown()) setNotice(text);
          },
        },
        controller.signal,
      );
    } catch (error) {
      const aborted = isAbort(error);
      if (!aborted && isShown()) setNotice(errorText(error));
      // Nothing of this turn was kept: the words go back where they were typed.
      if (!aborted && !regenerate && !storedUserMessage) options.setComposer((current) => current || content);
      if (isShown()) await options.reloadMessages(true);
    }
    await lists.reload();
  };

  const stop = useCallback(() => abort.current?.abort(), []);

  const regenerate = () => {
    const lastUser = [...options.messages].reverse().find((m) => m.role === 'user');
    if (lastUser) void send(lastUser.content, true);
  };

  return { streamingId, send: (text?: string) => void send(text), regenerate, stop };
}
