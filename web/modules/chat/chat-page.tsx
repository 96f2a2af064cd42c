import { ChevronDown, X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useNarrowViewport } from '../../core/frame/use-narrow-viewport';
import type { Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { BotEditorDialog } from './bot-editor';
import { ChatHeader } from './chat-header';
import { ChatSidebar } from './chat-sidebar';
import type { ChatBot, Conversation } from './chat-types';
import { Composer } from './composer';
import { EmptyConversation, UnconfiguredCard } from './empty-states';
import { MessageList } from './message-list';
import { ParametersPanel } from './parameters-panel';
import { enabledProviders } from './provider-choice';
import { useBotEditor } from './use-bot-editor';
import { useChatLists } from './use-chat-lists';
import { useChatTurn } from './use-chat-turn';
import { useConversationActions } from './use-conversation-actions';
import { useConversationMessages } from './use-conversation-messages';
import { useFollowEnd } from './use-follow-end';
import { useLiveReply } from './use-live-reply';
import { useSettledValue } from './use-settled-value';
import { useStableCallback } from './use-stable-callback';

const DEFAULT_TEMPERATURE = 0.7;

interface Props {
  refreshSignal?: number;
  initialConversationId?: string | null;
  onNavigate?: Navigate;
}

/** The chat section: conversations and bots beside the open conversation. */
export function ChatPage({ refreshSignal, initialConversationId, onNavigate }: Props) {
  const { t, tx } = useLocale();
  const narrow = useNarrowViewport();
  const [notice, setNotice] = useState('');
  const [composer, setComposer] = useState('');
  const [systemPrompt, setSystemPrompt] = useState('');
  const [temperature, setTemperature] = useState(DEFAULT_TEMPERATURE);
  const [paramsOpen, setParamsOpen] = useState(false);
  const [summaryOpen, setSummaryOpen] = useState(false);
  const [sidebarOpen, setSidebarOpen] = useState(() => window.innerWidth >= 768);
  const [activeBot, setActiveBot] = useState<{ botId: string; conversationId: string } | null>(null);

  const lists = useChatLists(refreshSignal, setNotice);
  const { messages, setMessages, reload: reloadMessages, shown, adoptEmpty } = useConversationMessages(lists.selectedId, setNotice);
  const live = useLiveReply();
  const { areaRef, endRef, onScroll, jump } = useFollowEnd(`${lists.selectedId}:${messages.length}:${live.live?.text.length}:${live.live?.reasoning.length}`);
  const actions = useConversationActions({ lists, setMessages, setNotice, setSummaryOpen });
  const selected = actions.selected;
  const hasModel = enabledProviders(lists.providers).length > 0;
  const openLlm = () => onNavigate?.('llm');
  const closeOnNarrow = () => narrow && setSidebarOpen(false);

  const turn = useChatTurn({
    lists,
    messages,
    setMessages,
    reloadMessages,
    adoptEmpty,
    shown,
    composer,
    setComposer,
    systemPrompt,
    temperature,
    setNotice,
    live,
    onSent: jump,
  });

  const takeBotSettings = (bot: ChatBot) => {
    setSystemPrompt(bot.system_prompt);
    setTemperature(bot.temperature);
    if (lists.selectedId) void actions.quietly(lists.selectedId, { system_prompt: bot.system_prompt, temperature: bot.temperature });
  };
  const botEditor = useBotEditor({
    lists,
    activeBotId: activeBot?.conversationId === lists.selectedId ? (activeBot?.botId ?? null) : null,
    setNotice,
    onActiveBotSaved: takeBotSettings,
  });

  const temperatureSender = useSettledValue<{ id: string; value: number }>(({ id, value }) =>
    void actions.quietly(id, { temperature: value }),
  );

  // Opening a conversation takes its prompt, temperature and model into the view.
  const [openedKey, setOpenedKey] = useState<string | null>(null);
  const openKey = `${lists.selectedId}:${selected ? 'record' : ''}`;
  if (openKey !== openedKey) {
    setOpenedKey(openKey);
    setSystemPrompt(selected?.system_prompt ?? '');
    setTemperature(selected?.temperature ?? DEFAULT_TEMPERATURE);
    if (selected?.provider_id && enabledProviders(lists.providers).some((p) => p.id === selected.provider_id)) {
      lists.setProviderId(selected.provider_id);
      if (selected.model) lists.setModel(selected.model);
    }
  }

  const { setSelectedId } = lists;
  useEffect(() => {
    if (initialConversationId) setSelectedId(initialConversationId);
  }, [initialConversationId, setSelectedId]);

  useEffect(() => jump(), [lists.selectedId, jump]);

  // A refresh while a reply streams waits for its end: the stream is the fresher source.
  const lastRefresh = useRef(refreshSignal);
  useEffect(() => {
    if (lastRefresh.current === refreshSignal || turn.streamingId) return;
    lastRefresh.current = refreshSignal;
    void reloadMessages(true);
  }, [refreshSignal, turn.streamingId, reloadMessages]);

  const select = (id: string) => {
    lists.setSelectedId(id);
    closeOnNarrow();
  };

  // While a new conversation is being made, a message would go to the one it replaces.
  const [creating, setCreating] = useState(false);
  const create = async (body: object): Promise<Conversation | null> => {
    setCreating(true);
    try {
      const created = await api.createChatConversation<Conversation>(body);
      lists.setConversations((list) => [created, ...list]);
      adoptEmpty(created.id);
      lists.setSelectedId(created.id);
      return created;
    } catch (error) {
      setNotice(errorText(error));
      return null;
    } finally {
      setCreating(false);
    }
  };

  const newChat = () => {
    closeOnNarrow();
    void create({
      title: t('chat.newChat'),
      provider_id: lists.providerId || null,
      model: lists.model || null,
      system_prompt: null,
      temperature: DEFAULT_TEMPERATURE,
    });
  };

  const startBot = async (bot: ChatBot) => {
    const created = await create({
      title: `${bot.name} · ${tx('新对话', 'New Chat')}`,
      provider_id: lists.providerId || null,
      model: lists.model || null,
      system_prompt: bot.system_prompt,
      temperature: bot.temperature,
    });
    if (!created) return;
    setActiveBot({ botId: bot.id, conversationId: created.id });
    setNotice(
      botEditor.named(
        '已切换至「{name}」角色对话，可在右上角「参数」或角色卡片随时修改初始上下文。',
        'Started chat with {name}. You can edit its initial context anytime.',
        bot.name,
      ),
    );
    closeOnNarrow();
  };

  const onSaveToInbox = useStableCallback(actions.saveToInbox);
  const onRegenerate = useStableCallback(turn.regenerate);
  const onCopyFailed = useCallback(() => setNotice(tx('复制失败', 'Copy failed')), [tx]);

  const shownBot =
    lists.bots.find((b) => activeBot?.conversationId === lists.selectedId && b.id === activeBot?.botId) ??
    lists.bots.find((b) => !!selected?.system_prompt?.trim() && b.system_prompt.trim() === selected.system_prompt.trim()) ??
    null;
  const streamingHere = turn.streamingId !== null && turn.streamingId === lists.selectedId;
  const liveHere = live.live && live.live.conversationId === lists.selectedId ? live.live : null;

  const messageArea = () => {
    if (!lists.loaded) return <p className="py-10 text-center text-sm text-slate-500">{tx('加载中…', 'Loading…')}</p>;
    if (!hasModel && messages.length === 0) return <UnconfiguredCard onConfigure={openLlm} />;
    if (messages.length === 0 && !streamingHere) {
      return (
        <EmptyConversation
          bot={shownBot}
          bots={lists.bots}
          onEditBot={botEditor.open}
          onStartBot={(bot) => void startBot(bot)}
          onStarter={turn.send}
        />
      );
    }
    return (
      <MessageList
        messages={messages}
        live={liveHere}
        streaming={turn.streamingId !== null}
        onSaveToInbox={onSaveToInbox}
        onRegenerate={onRegenerate}
        onCopyFailed={onCopyFailed}
      />
    );
  };

  return (
    <section
      aria-label={t('nav.chat')}
      className={`relative flex min-h-[360px] gap-3 ${
        narrow
          ? 'h-[calc(100dvh-10.75rem-env(safe-area-inset-top)-env(safe-area-inset-bottom))]'
          : 'h-[calc(100vh-5.5rem)]'
      }`}
    >
      {sidebarOpen && narrow && (
        <div aria-hidden="true" className="absolute inset-0 z-20 rounded-xl bg-slate-950/60" onClick={() => setSidebarOpen(false)} />
      )}
      {sidebarOpen && (
        <ChatSidebar
          narrow={narrow}
          bots={lists.bots}
          conversations={lists.conversations}
          selectedId={lists.selectedId}
          actions={actions}
          onNewChat={newChat}
          onSelect={select}
          onStartBot={(bot) => void startBot(bot)}
          onEditBot={botEditor.open}
          onClose={() => setSidebarOpen(false)}
        />
      )}
      <div className="qv-surface-card flex min-w-0 flex-1 flex-col overflow-hidden rounded-xl border border-slate-800 bg-slate-900/40">
        <ChatHeader
          providers={lists.providers}
          providerId={lists.providerId}
          model={lists.model}
          conversation={selected}
          messageCount={messages.length}
          compacting={actions.compacting}
          streaming={turn.streamingId !== null}
          onToggleSidebar={() => setSidebarOpen((open) => !open)}
          onToggleParams={() => setParamsOpen((open) => !open)}
          onModelChange={actions.switchModel}
          onConfigure={openLlm}
          onCompact={() => void actions.compact()}
          onExport={() => void actions.exportNote()}
          onClear={() => void actions.clear()}
        />
        {paramsOpen && (
          <ParametersPanel
            systemPrompt={systemPrompt}
            temperature={temperature}
            onSystemPromptChange={setSystemPrompt}
            onSystemPromptLeave={() => {
              if (lists.selectedId) void actions.quietly(lists.selectedId, { system_prompt: systemPrompt });
            }}
            onTemperatureChange={(value) => {
              setTemperature(value);
              if (lists.selectedId) temperatureSender.change({ id: lists.selectedId, value });
            }}
            onTemperatureRelease={temperatureSender.release}
          />
        )}
        {notice && (
          <div role="status" className="flex items-start gap-2 border-b border-slate-800 bg-indigo-500/10 px-3 py-2 text-sm text-indigo-200">
            <span className="min-w-0 flex-1 break-words">{notice}</span>
            <button type="button" onClick={() => setNotice('')} aria-label="✕" className="shrink-0 text-indigo-300 hover:text-white">
              <X size={14} aria-hidden="true" />
            </button>
          </div>
        )}
        {selected?.context_summary && (
          <div className="border-b border-slate-800 bg-emerald-500/5 px-3 py-1.5 text-xs text-emerald-200">
            <button type="button" aria-expanded={summaryOpen} onClick={() => setSummaryOpen(!summaryOpen)} className="flex w-full items-center gap-1.5 text-left">
              <span className="min-w-0 flex-1">
                {tx(
                  '已启用历史上下文压缩摘要（更早消息已折叠，发送新消息时自动带入）',
                  'Rolling context summary active (older turns folded automatically)',
                )}
              </span>
              <ChevronDown size={13} aria-hidden="true" className={summaryOpen ? 'rotate-180' : ''} />
            </button>
            {summaryOpen && <p className="mt-1 whitespace-pre-wrap break-words text-slate-300">{selected.context_summary}</p>}
          </div>
        )}
        <div ref={areaRef} onScroll={onScroll} className="min-h-0 flex-1 overflow-y-auto px-3 py-4">
          {messageArea()}
          <div ref={endRef} />
        </div>
        <Composer
          text={composer}
          onTextChange={setComposer}
          canSend={hasModel && !creating}
          streaming={turn.streamingId !== null}
          onSend={() => {
            if (!creating) turn.send();
          }}
          onStop={turn.stop}
          thread={
            selected
              ? { title: selected.title, model: lists.model || selected.model || '-', temperature }
              : null
          }
        />
      </div>
      {botEditor.editing && <BotEditorDialog editor={botEditor} />}
    </section>
  );
}
