import { Archive, BookDown, Cpu, PanelLeft, SlidersHorizontal, Sparkles, Trash2 } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { tokenEstimate } from './chat-format';
import type { ChatProvider, Conversation } from './chat-types';
import { ModelSwitch } from './model-switch';

/** Compacting folds older turns; with six or fewer messages there is nothing worth folding. */
export const MIN_MESSAGES_TO_COMPACT = 7;

interface Props {
  providers: ChatProvider[];
  providerId: string;
  model: string;
  conversation: Conversation | null;
  messageCount: number;
  compacting: boolean;
  streaming: boolean;
  onToggleSidebar: () => void;
  onToggleParams: () => void;
  onModelChange: (value: string) => void;
  onConfigure: () => void;
  onCompact: () => void;
  onExport: () => void;
  onClear: () => void;
}

const ICON_BUTTON =
  'inline-flex items-center gap-1 rounded-lg border border-slate-700 px-2 py-1 text-xs text-slate-300 hover:bg-slate-800 disabled:cursor-not-allowed disabled:opacity-40';

/** The main panel's bar: sidebar toggle, model switch, parameters and the conversation's tools. */
export function ChatHeader(props: Props) {
  const { t, tx } = useLocale();
  const { conversation } = props;
  const tokens = conversation?.estimated_context_tokens;
  const compactLabel = props.compacting ? tx('压缩中...', 'Compacting...') : tx('压缩上下文', 'Compact');

  return (
    <header className="flex flex-wrap items-center gap-2 border-b border-slate-800 px-3 py-2">
      <button
        type="button"
        onClick={props.onToggleSidebar}
        title={t('chat.conversations')}
        aria-label={t('chat.conversations')}
        className="rounded-lg p-1.5 text-slate-400 hover:bg-slate-800"
      >
        <PanelLeft size={17} aria-hidden="true" />
      </button>
      <div className="flex min-w-[10rem] flex-1 items-center gap-1.5">
        <Sparkles size={16} aria-hidden="true" className="shrink-0 text-indigo-400" />
        <ModelSwitch
          providers={props.providers}
          providerId={props.providerId}
          model={props.model}
          onChange={props.onModelChange}
          onConfigure={props.onConfigure}
        />
      </div>
      <div className="flex flex-wrap items-center gap-1.5">
        <button
          type="button"
          onClick={props.onToggleParams}
          title={t('chat.systemPrompt')}
          aria-label={t('chat.systemPrompt')}
          className={ICON_BUTTON}
        >
          <SlidersHorizontal size={14} aria-hidden="true" />
          <span className="hidden sm:inline">{tx('参数', 'Params')}</span>
        </button>
        <button type="button" onClick={props.onConfigure} title={t('chat.configLlm')} aria-label={t('chat.configLlm')} className={ICON_BUTTON}>
          <Cpu size={14} aria-hidden="true" />
          <span className="hidden sm:inline">{t('chat.configLlm')}</span>
        </button>
        {conversation && props.messageCount > 0 && (
          <>
            {typeof tokens === 'number' && tokens > 0 && (
              <span
                title={tx('当前发送给模型的估算上下文 Token 数', 'Estimated context tokens sent to LLM')}
                className="hidden rounded-full bg-slate-800 px-2 py-0.5 font-mono text-[11px] text-slate-300 md:inline"
              >
                {tokenEstimate(tokens)}
              </span>
            )}
            <button
              type="button"
              onClick={props.onCompact}
              disabled={props.compacting || props.streaming || props.messageCount < MIN_MESSAGES_TO_COMPACT}
              title={tx(
                '将较早对话压缩为摘要（保留最近 6 条原文），节省 Token 并避免模型超时',
                'Compact older turns into a rolling summary (keeps last 6 messages verbatim)',
              )}
              aria-label={compactLabel}
              className={ICON_BUTTON}
            >
              <Archive size={14} aria-hidden="true" />
              <span className="hidden lg:inline">{compactLabel}</span>
            </button>
            <button type="button" onClick={props.onExport} title={t('chat.exportObsidian')} aria-label={t('chat.exportObsidian')} className={ICON_BUTTON}>
              <BookDown size={14} aria-hidden="true" />
            </button>
            <button type="button" onClick={props.onClear} title={t('chat.clearChat')} aria-label={t('chat.clearChat')} className={ICON_BUTTON}>
              <Trash2 size={14} aria-hidden="true" />
            </button>
          </>
        )}
      </div>
    </header>
  );
}
