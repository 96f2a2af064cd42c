import { FileOutput, Send, Square } from 'lucide-react';
import { useState, type FormEvent, type KeyboardEvent } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { STOPPABLE_STATUSES } from './agent-choices';
import type { AgentSession } from './agent-types';

interface Props {
  session: AgentSession;
  /** Resolves to whether the instruction was accepted; only then is the text cleared. */
  onSend: (prompt: string, requireApproval: boolean) => Promise<boolean>;
  onStop: () => void;
  onExport: () => void;
}

/** Sends the next instruction to the session's agent; also stops a run and exports the report. */
export function InstructionForm({ session, onSend, onStop, onExport }: Props) {
  const { tx } = useLocale();
  const [text, setText] = useState('');
  const [requireApproval, setRequireApproval] = useState(false);
  const [busy, setBusy] = useState(false);
  const headingId = `agent-instruction-${session.id}`;
  const ready = text.trim() !== '' && !busy;

  const send = async () => {
    if (!ready) return;
    setBusy(true);
    if (await onSend(text.trim(), requireApproval)) setText('');
    setBusy(false);
  };
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void send();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      void send();
    }
  };

  return (
    <form onSubmit={submit} className="rounded-xl border border-slate-800 bg-slate-950/60 p-3">
      <div className="flex flex-wrap items-center gap-2">
        <h3 id={headingId} className="mr-auto text-sm font-semibold text-slate-200">
          下发指令至 <span className="font-mono text-indigo-300">{session.provider}</span>
        </h3>
        <button
          type="button"
          onClick={onStop}
          disabled={!STOPPABLE_STATUSES.includes(session.status)}
          className="inline-flex items-center gap-1 rounded-md border border-rose-500/50 px-2 py-1 text-xs text-rose-300 hover:bg-rose-500/10 disabled:border-slate-700 disabled:text-slate-500 disabled:hover:bg-transparent"
        >
          <Square size={12} aria-hidden="true" />
          Stop
        </button>
        <button
          type="button"
          onClick={onExport}
          className="inline-flex items-center gap-1 rounded-md border border-slate-700 px-2 py-1 text-xs text-slate-200 hover:bg-slate-800"
        >
          <FileOutput size={12} aria-hidden="true" />
          导出报告到 Obsidian
        </button>
      </div>
      <textarea
        rows={2}
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={onKeyDown}
        aria-labelledby={headingId}
        placeholder={tx(
          '输入开发指令（如含 rm -rf / git push --force 等高危词将自动触发审批拦截）...',
          'Enter dev instruction (high-risk ops like rm -rf / git push --force trigger approval)...',
        )}
        className="mt-2 w-full resize-y rounded-lg border border-slate-700 bg-slate-950 px-3 py-2 text-sm text-slate-100 outline-none placeholder:text-slate-500 focus:border-indigo-500"
      />
      <div className="mt-2 flex flex-wrap items-center justify-between gap-2">
        <label className="inline-flex items-center gap-1.5 text-xs text-slate-300">
          <input
            type="checkbox"
            checked={requireApproval}
            onChange={(event) => setRequireApproval(event.target.checked)}
            className="accent-amber-500"
          />
          强制人工二次审批
        </label>
        <button
          type="submit"
          disabled={!ready}
          title="Ctrl/⌘ + Enter"
          className="inline-flex items-center gap-1 rounded-lg bg-indigo-600 px-4 py-1.5 text-sm font-medium text-white hover:bg-indigo-500 disabled:opacity-50"
        >
          <Send size={14} aria-hidden="true" />
          派发指令
        </button>
      </div>
    </form>
  );
}
