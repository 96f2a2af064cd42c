import { Bot } from 'lucide-react';
import { MarkdownView } from '../../core/components/markdown/markdown-view';
import { useLocale } from '../../core/locale/locale-context';
import { ReasoningPanel } from './reasoning-panel';
import type { LiveReply } from './use-live-reply';

/** The reply as it arrives: who answers, the reasoning (open) and the answer so far. */
export function LiveBubble({ reply }: { reply: LiveReply }) {
  const { t } = useLocale();
  return (
    <li className="flex items-start gap-2" aria-live="off" aria-label={t('chat.streaming')}>
      <span className="mt-0.5 animate-pulse rounded-full bg-slate-700 p-1.5 text-indigo-200">
        <Bot size={14} aria-hidden="true" />
      </span>
      <article className="min-w-0 max-w-[85%] rounded-2xl rounded-tl-sm border border-indigo-500/30 bg-slate-900/70 px-3 py-2 text-slate-200">
        <p className="mb-1.5 flex items-center gap-2 text-[11px] text-slate-400">
          <span className="relative flex h-2 w-2">
            <span className="absolute inline-flex h-full w-full animate-ping rounded-full bg-indigo-400 opacity-75" />
            <span className="relative inline-flex h-2 w-2 rounded-full bg-indigo-500" />
          </span>
          <span className="font-mono">{reply.label}</span>
          <span>{t('chat.streaming')}</span>
        </p>
        {reply.reasoning && <ReasoningPanel text={reply.reasoning} initiallyOpen />}
        {reply.text.length > 0 && <MarkdownView text={reply.text} live />}
      </article>
    </li>
  );
}
