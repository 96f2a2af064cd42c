import { Send, Square } from 'lucide-react';
import { useRef, type KeyboardEvent } from 'react';
import { useLocale } from '../../core/locale/locale-context';

interface Props {
  text: string;
  onTextChange: (text: string) => void;
  canSend: boolean;
  streaming: boolean;
  onSend: () => void;
  onStop: () => void;
  /** The open conversation's title and its model line, when one is open. */
  thread: { title: string; model: string; temperature: number } | null;
}

// WebKit reports the Enter that commits an input-method composition with key code 229 and
// without `isComposing`; neither may send.
const isComposing = (event: KeyboardEvent) => event.nativeEvent.isComposing || event.keyCode === 229;

/** The message field with send or stop; Enter sends, Shift+Enter breaks the line. */
export function Composer({ text, onTextChange, canSend, streaming, onSend, onStop, thread }: Props) {
  const { t, tx } = useLocale();
  const field = useRef<HTMLTextAreaElement>(null);

  const send = () => {
    onSend();
    field.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== 'Enter' || event.shiftKey || isComposing(event)) return;
    event.preventDefault();
    send();
  };

  return (
    <div className="border-t border-slate-800 px-3 pt-2 pb-[max(0.5rem,env(safe-area-inset-bottom))]">
      <div className="flex items-end gap-2">
        <textarea
          ref={field}
          rows={2}
          value={text}
          onChange={(event) => onTextChange(event.target.value)}
          onKeyDown={onKeyDown}
          placeholder={t('chat.inputPlaceholder')}
          aria-label={tx('消息', 'Message')}
          className="max-h-40 min-h-11 flex-1 resize-none rounded-xl border border-slate-700 bg-slate-950/60 px-3 py-2 text-sm text-slate-100 outline-none focus:border-indigo-500"
        />
        {streaming ? (
          <button
            type="button"
            onClick={onStop}
            className="inline-flex items-center gap-1 rounded-xl bg-rose-600 px-3 py-2.5 text-sm font-medium text-white hover:bg-rose-500"
          >
            <Square size={14} aria-hidden="true" />
            {t('chat.stop')}
          </button>
        ) : (
          <button
            type="button"
            onClick={send}
            disabled={!canSend || !text.trim()}
            className="inline-flex items-center gap-1 rounded-xl bg-indigo-600 px-3 py-2.5 text-sm font-medium text-white hover:bg-indigo-500 disabled:cursor-not-allowed disabled:opacity-40"
          >
            <Send size={14} aria-hidden="true" />
            {t('chat.send')}
          </button>
        )}
      </div>
      {thread && (
        <p className="mt-1 flex justify-between gap-2 text-[11px] text-slate-500">
          <span className="min-w-0 truncate">
            {tx('当前会话：', 'Thread: ')}
            {thread.title}
          </span>
          <span className="shrink-0 font-mono">
            {thread.model} · T={thread.temperature.toFixed(1)}
          </span>
        </p>
      )}
    </div>
  );
}
