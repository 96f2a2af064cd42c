import { CheckCircle2, ChevronDown, ChevronRight, Clock, MessageSquare, XCircle } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { FeatureBadge } from '../../core/usage/feature-badge';
import { formatCompactCount } from '../../core/usage/number-formats';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { formatLogTime } from './log-time';
import type { CallLogEntry } from './usage-types';

/** A call's title: its source, else the start of its request, else its model. */
export function callTitle(entry: CallLogEntry): string {
  return entry.source_title || (entry.request_preview ?? '').slice(0, 60) || entry.model || '';
}

interface Props {
  entry: CallLogEntry;
  expanded: boolean;
  onToggle: () => void;
  onOpenChat: (conversationId: string) => void;
}

/** One recorded model call; expanded, its tokens, cost, previews and error. */
export function CallLogRow({ entry, expanded, onToggle, onOpenChat }: Props) {
  const { locale, tx } = useLocale();
  const ok = entry.status === 'ok';
  const title = callTitle(entry);
  return (
    <li className="rounded-lg border border-slate-800 bg-slate-950/30">
      <button
        type="button"
        onClick={onToggle}
        aria-expanded={expanded}
        className="flex w-full flex-wrap items-center gap-x-2 gap-y-1 p-2.5 text-left text-xs"
      >
        {expanded ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
        {ok ? (
          <CheckCircle2 size={14} aria-label="ok" className="shrink-0 text-emerald-400" />
        ) : (
          <XCircle size={14} aria-label={entry.status} className="shrink-0 text-rose-400" />
        )}
        <FeatureBadge feature={entry.feature} />
        <span className="min-w-0 flex-1 truncate text-sm text-slate-200">{title}</span>
        <span className="flex flex-wrap items-center gap-x-2 text-slate-400">
          <span className="break-all">
            {entry.provider_name || 'LLM'} · {entry.model || '-'}
          </span>
          <span>
            {formatCompactCount(entry.total_tokens)} tok
            {entry.tokens_estimated && ` (${tx('估', 'est')})`}
          </span>
          {typeof entry.latency_ms === 'number' && (
            <span className="inline-flex items-center gap-0.5">
              <Clock size={11} aria-hidden="true" />
              {Math.round(entry.latency_ms)}ms
            </span>
          )}
          <time dateTime={entry.created_at}>{formatLogTime(entry.created_at, locale)}</time>
        </span>
      </button>
      {expanded && (
        <div className="space-y-2 border-t border-slate-800 p-3 text-xs text-slate-300">
          <p className="flex flex-wrap items-center gap-x-4 gap-y-1">
            <span>Prompt: {entry.prompt_tokens}</span>
            <span>Completion: {entry.completion_tokens}</span>
            <span>Total: {entry.total_tokens}</span>
            <span>Est. Cost: ${(Number(entry.estimated_cost_usd) || 0).toFixed(6)}</span>
            {entry.conversation_id && (
              <button type="button" onClick={() => onOpenChat(entry.conversation_id!)} className={`${SECONDARY_BUTTON} ml-auto`}>
                <MessageSquare size={12} aria-hidden="true" />
                {tx('在 AI 对话中查看', 'Open in AI Chat')}
              </button>
            )}
          </p>
          <Preview title={tx('输入内容预览 (Request)', 'Request Preview')} text={entry.request_preview} />
          <Preview title={tx('返回结果预览 (Response)', 'Response Preview')} text={entry.response_preview} />
          {entry.error_message && (
            <p className="rounded-md border border-rose-500/40 bg-rose-500/10 p-2 break-words whitespace-pre-wrap text-rose-300">
              {entry.error_message}
            </p>
          )}
        </div>
      )}
    </li>
  );
}

function Preview({ title, text }: { title: string; text: string | null | undefined }) {
  if (!text) return null;
  return (
    <div>
      <p className="mb-1 font-medium text-slate-400">{title}</p>
      <pre className="max-h-48 overflow-auto rounded-md bg-slate-950 p-2 font-mono text-[11px] break-words whitespace-pre-wrap text-slate-300">
        {text}
      </pre>
    </div>
  );
}
