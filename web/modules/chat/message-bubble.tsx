import { Bot, Copy, Inbox, RotateCcw, User } from 'lucide-react';
import { memo } from 'react';
import { MarkdownView } from '../../core/components/markdown/markdown-view';
import { useLocale } from '../../core/locale/locale-context';
import type { ChatMessage } from './chat-types';
import { ReasoningPanel } from './reasoning-panel';

interface Props {
  message: ChatMessage;
  copied: boolean;
  /** Offered on the last message while no reply streams. */
  canRegenerate: boolean;
  onCopy: (message: ChatMessage) => void;
  onSaveToInbox: (message: ChatMessage) => void;
  onRegenerate: () => void;
}

const FOOTER_BUTTON = 'inline-flex items-center gap-1 rounded px-1.5 py-0.5 text-slate-400 hover:bg-slate-800 hover:text-slate-200';

function RegenerateButton({ onClick }: { onClick: () => void }) {
  const { t } = useLocale();
  return (
    <button type="button" onClick={onClick} className={FOOTER_BUTTON}>
      <RotateCcw size={12} aria-hidden="true" />
      {t('chat.regenerate')}
    </button>
  );
}

function MessageBubbleView({ message, copied, canRegenerate, onCopy, onSaveToInbox, onRegenerate }: Props) {
  const { t } = useLocale();
  if (message.role === 'user') {
    return (
      <li className="flex flex-row-reverse items-start gap-2">
        <span className="mt-0.5 rounded-full bg-indigo-600 p-1.5 text-white">
          <User size={14} aria-hidden="true" />
        </span>
        <div className="flex max-w-[85%] flex-col items-end gap-1">
          <p className="whitespace-pre-wrap break-words rounded-2xl rounded-tr-sm bg-indigo-600 px-3 py-2 text-sm text-white">
            {message.content}
          </p>
          {canRegenerate && <RegenerateButton onClick={onRegenerate} />}
        </div>
      </li>
    );
  }
  const tokens = message.prompt_tokens + message.completion_tokens;
  return (
    <li className="flex items-start gap-2">
      <span className="mt-0.5 rounded-full bg-slate-700 p-1.5 text-indigo-200">
        <Bot size={14} aria-hidden="true" />
      </span>
      <article className="min-w-0 max-w-[85%] rounded-2xl rounded-tl-sm border border-slate-800 bg-slate-900/70 px-3 py-2 text-slate-200">
        {message.reasoning_content && <ReasoningPanel text={message.reasoning_content} initiallyOpen={false} />}
        <MarkdownView text={message.content} />
        <footer className="mt-2 flex flex-wrap items-center gap-2 text-[11px] text-slate-500">
          <span className="rounded-full bg-slate-800 px-2 py-0.5 font-mono text-slate-300">
            {message.provider_name ? `${message.provider_name} · ` : ''}
            {message.model || 'LLM'}
          </span>
          {(message.prompt_tokens > 0 || message.completion_tokens > 0) && <span>{tokens} tok</span>}
          {message.latency_ms !== null && message.latency_ms !== undefined && (
            <span>{(message.latency_ms / 1000).toFixed(1)}s</span>
          )}
          <button type="button" onClick={() => onCopy(message)} className={FOOTER_BUTTON}>
            <Copy size={12} aria-hidden="true" />
            {copied ? t('chat.copied') : t('chat.copy')}
          </button>
          <button type="button" onClick={() => onSaveToInbox(message)} className={FOOTER_BUTTON}>
            <Inbox size={12} aria-hidden="true" />
            {t('chat.saveInbox')}
          </button>
          {canRegenerate && <RegenerateButton onClick={onRegenerate} />}
        </footer>
      </article>
    </li>
  );
}

/** A stored message; it renders again only when its own props change. */
export const MessageBubble = memo(MessageBubbleView);
