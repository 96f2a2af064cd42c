import { LoaderCircle, Send, Sparkles } from 'lucide-react';
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { acquireAuthToken } from '../api/acquire-auth-token';
import { api } from '../api/api';
import { getAuthToken } from '../api/connection-store';
import { invokeDesktop } from '../api/desktop-bridge';
import { useLocale } from '../locale/locale-context';
import { inboxCapture } from './capture-content-type';

export const HIDE_AFTER_CAPTURE_MS = 220;

const hideWindow = () => invokeDesktop('hide_quick_capture').catch(() => {});

/**
 * The page of the shell's small capture window: one line of text filed into the inbox, with
 * Escape (or a successful capture) hiding the window again.
 */
export function QuickCapturePage() {
  const { tx } = useLocale();
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  const [status, setStatus] = useState('');
  const acquisition = useRef<Promise<string> | null>(null);
  const hideTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    document.body.classList.add('quick-capture-mode');
    acquisition.current = acquireAuthToken().catch(() => '');
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      void hideWindow();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => {
      document.body.classList.remove('quick-capture-mode');
      window.removeEventListener('keydown', onKeyDown);
      if (hideTimer.current !== null) clearTimeout(hideTimer.current);
    };
  }, []);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const content = text.trim();
    if (!content || busy) return;
    setBusy(true);
    setStatus('');
    try {
      if (!getAuthToken()) await (acquisition.current ?? acquireAuthToken());
      await api.createInbox(inboxCapture(content));
      setText('');
      setStatus(tx('已秒速收入 Quorvell Inbox（AI 后台分诊中）', 'Captured instantly to Inbox'));
      hideTimer.current = setTimeout(() => {
        setStatus('');
        void hideWindow();
      }, HIDE_AFTER_CAPTURE_MS);
    } catch (error) {
      setStatus(error instanceof Error ? error.message : String(error));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="flex h-full items-center justify-center p-3">
      <form
        onSubmit={(event) => void submit(event)}
        aria-label="Quorvell Quick Capture"
        className="qv-surface-card w-full max-w-2xl rounded-2xl border border-slate-700 bg-slate-900/95 p-4 shadow-2xl"
      >
        <div className="flex items-center gap-3">
          <Sparkles size={22} className="shrink-0 text-indigo-400" aria-hidden="true" />
          <input
            autoFocus
            value={text}
            onChange={(event) => setText(event.target.value)}
            placeholder={tx(
              '快速记录闪念、待办或粘贴 URL... (Enter 提交 · Esc 隐藏)',
              'Quick capture ideas, tasks, or URLs... (Enter to save · Esc to hide)',
            )}
            aria-label={tx('快速记录', 'Quick capture')}
            className="min-w-0 flex-1 bg-transparent text-lg text-slate-100 outline-none placeholder:text-slate-500"
          />
          <button
            type="submit"
            disabled={busy || !text.trim()}
            aria-label={tx('提交', 'Save')}
            className="rounded-lg bg-indigo-600 p-2 text-white hover:bg-indigo-500 disabled:opacity-40"
          >
            {busy ? (
              <LoaderCircle size={18} className="animate-spin" aria-hidden="true" />
            ) : (
              <Send size={18} aria-hidden="true" />
            )}
          </button>
        </div>
        <div className="mt-3 flex items-center justify-between gap-3 text-xs text-slate-500">
          <span>Quorvell Quick Capture · Option+Space</span>
          <span role="status" className="truncate text-right text-slate-300">
            {status}
          </span>
        </div>
      </form>
    </div>
  );
}
