import { Check, ShieldAlert, X } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import type { PendingApproval } from './agent-types';

export type ApprovalDecision = 'allow' | 'deny';

interface Props {
  pending: PendingApproval;
  /** Resolves to whether the decision was taken; only then is the feedback cleared. */
  onDecide: (decision: ApprovalDecision, feedback: string) => Promise<boolean>;
}

/** The held instruction, the rules it hit, and Allow or Deny with optional feedback. */
export function ApprovalBox({ pending, onDecide }: Props) {
  const { tx } = useLocale();
  const [feedback, setFeedback] = useState('');
  const [busy, setBusy] = useState(false);
  const feedbackText = tx('附带纠偏指引（可选）', 'Optional feedback / correction');

  const decide = async (decision: ApprovalDecision) => {
    setBusy(true);
    if (await onDecide(decision, feedback.trim())) setFeedback('');
    setBusy(false);
  };

  return (
    <section
      aria-label="高危操作审批网关 · 等待确认"
      className="rounded-xl border border-amber-400/70 bg-amber-500/10 p-3"
    >
      <h3 className="flex items-center gap-1.5 text-sm font-semibold text-amber-300">
        <ShieldAlert size={16} aria-hidden="true" />
        高危操作审批网关 · 等待确认
      </h3>
      <pre className="mt-2 max-h-40 overflow-auto rounded-lg bg-slate-950 p-2 font-mono text-xs whitespace-pre-wrap break-words text-slate-100">
        {pending.prompt}
      </pre>
      {pending.risk_flags.length > 0 && (
        <ul className="mt-2 flex flex-wrap gap-1.5" aria-label="risk flags">
          {pending.risk_flags.map((flag) => (
            <li
              key={flag}
              className="rounded-full border border-amber-400/60 bg-amber-500/15 px-2 py-0.5 font-mono text-[11px] text-amber-200"
            >
              规则命中: {flag}
            </li>
          ))}
        </ul>
      )}
      <input
        value={feedback}
        onChange={(event) => setFeedback(event.target.value)}
        placeholder={feedbackText}
        aria-label={feedbackText}
        className="mt-2 w-full rounded-lg border border-slate-700 bg-slate-950 px-3 py-2 text-sm text-slate-100 outline-none placeholder:text-slate-500 focus:border-amber-400"
      />
      <div className="mt-2 flex flex-col gap-2 md:flex-row">
        <DecisionButton disabled={busy} onClick={() => void decide('allow')} colour="bg-emerald-600 hover:bg-emerald-500">
          <Check size={14} aria-hidden="true" />
          Allow 允许执行
        </DecisionButton>
        <DecisionButton disabled={busy} onClick={() => void decide('deny')} colour="bg-rose-600 hover:bg-rose-500">
          <X size={14} aria-hidden="true" />
          Deny 拒绝
        </DecisionButton>
      </div>
    </section>
  );
}

/** Allow or Deny: full width and tall enough for a thumb on a phone, compact from 768 px. */
function DecisionButton({ colour, ...props }: { colour: string; disabled: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      {...props}
      className={`inline-flex w-full items-center justify-center gap-1 rounded-lg px-4 py-2.5 text-sm font-medium text-white disabled:opacity-50 md:w-auto md:py-1.5 ${colour}`}
    />
  );
}
