import type { AgentDiff, AgentLogEntry, AgentSession } from './agent-types';
import { ApprovalBox } from './approval-box';
import { AuditLog } from './audit-log';
import { DiffReviewer } from './diff-reviewer';
import { InstructionForm } from './instruction-form';
import type { useAgentActions } from './use-agent-actions';

interface Props {
  session: AgentSession;
  logs: AgentLogEntry[];
  diff: AgentDiff | null;
  actions: ReturnType<typeof useAgentActions>;
  onRefreshDiff: () => void;
}

/** One session: a held instruction to decide on, the next instruction, the changes and the log. */
export function SessionDetail({ session, logs, diff, actions, onRefreshDiff }: Props) {
  return (
    <div className="space-y-3">
      {session.status === 'waiting_approval' && session.pending_approval && (
        <ApprovalBox key={session.id} pending={session.pending_approval} onDecide={actions.decide} />
      )}
      <InstructionForm session={session} onSend={actions.send} onStop={actions.stop} onExport={actions.exportNote} />
      <DiffReviewer diff={diff} onRefresh={onRefreshDiff} onCommit={actions.commit} />
      <AuditLog logs={logs} />
    </div>
  );
}
