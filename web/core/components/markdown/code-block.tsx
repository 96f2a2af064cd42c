import { useCallback, useEffect, useRef, useState } from 'react';
import { useLocale } from '../../locale/locale-context';
import { useCopyFeedback } from '../use-copy-feedback';

/** How long the copy button of a code block reads "Copied" (or the failure). */
export const CODE_COPY_FEEDBACK_MS = 1600;

/** A fenced code block: the language (or "code"), a copy button, the code scrolling sideways. */
export function CodeBlock({ language, code }: { language: string; code: string }) {
  const { tx } = useLocale();
  const [failed, setFailed] = useState(false);
  const failedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(failedTimer.current), []);
  const onFailure = useCallback(() => {
    setFailed(true);
    clearTimeout(failedTimer.current);
    failedTimer.current = setTimeout(() => setFailed(false), CODE_COPY_FEEDBACK_MS);
  }, []);
  const { copiedKey, copy } = useCopyFeedback(onFailure, CODE_COPY_FEEDBACK_MS);
  const label = failed ? tx('复制失败', 'Copy failed') : copiedKey ? tx('已复制', 'Copied') : tx('复制', 'Copy');

  return (
    <div className="overflow-hidden rounded-lg border border-slate-700 bg-slate-950/60">
      <div className="flex items-center justify-between border-b border-slate-700 px-3 py-1 text-xs text-slate-400">
        <span className="font-mono">{language || 'code'}</span>
        <button
          type="button"
          onClick={() => void copy('code', code)}
          className="rounded px-1.5 py-0.5 text-slate-300 hover:bg-slate-800"
        >
          {label}
        </button>
      </div>
      <pre className="overflow-x-auto p-3 text-xs leading-relaxed text-slate-200">
        <code className="font-mono">{code}</code>
      </pre>
    </div>
  );
}
