import { useCallback } from 'react';
import { api } from '../../core/api/api';
import type { ApprovalDecision } from './approval-box';
import { errorText } from '../../core/api/error-text';
import type { NewSession } from './new-session-form';

interface Context {
  selectedId: string | null;
  select: (id: string | null) => void;
  reload: () => Promise<void>;
  reloadDetail: () => void;
  setMessage: (text: string) => void;
}

/** How many characters of git's answer the message line shows after a commit. */
const COMMIT_OUTPUT_CHARS = 120;

/**
 * What the user can do to sessions. Each action clears the message line, and a failure puts its
 * text there; actions resolve to whether they succeeded, so forms keep what was typed otherwise.
 */
export function useAgentActions({ selectedId, select, reload, reloadDetail, setMessage }: Context) {
  const attempt = useCallback(
    async (action: () => Promise<void>, after?: () => void): Promise<boolean> => {
      setMessage('');
      try {
        await action();
        return true;
      } catch (error) {
        setMessage(errorText(error));
        return false;
      } finally {
        // The engine may have changed the session either way (a refused run logs why).
        after?.();
      }
    },
    [setMessage],
  );
  const reloadBoth = () => {
    void reload();
    reloadDetail();
  };

  const create = (session: NewSession) =>
    attempt(async () => {
      const created = await api.createAgentSession<{ id: string }>(session);
      select(created.id);
      await reload();
    });

  const send = (prompt: string, requireApproval: boolean) =>
    attempt(async () => {
      if (!selectedId) return;
      await api.sendAgentPrompt(selectedId, { prompt, require_approval: requireApproval });
    }, reloadBoth);

  const decide = (decision: ApprovalDecision, feedback: string) =>
    attempt(async () => {
      if (!selectedId) return;
      await api.approveAgentSession(selectedId, feedback ? { decision, feedback } : { decision });
      setMessage(decision === 'allow' ? '已批准执行。' : '已拒绝该高危操作。');
    }, reloadBoth);

  const commit = (message: string) =>
    attempt(async () => {
      if (!selectedId) return;
      const answer = await api.commitAgentDiff<{ output?: string }>(selectedId, message);
      setMessage(`Git Commit 成功：${(answer.output ?? '').slice(0, COMMIT_OUTPUT_CHARS)}`);
    }, reloadDetail);

  const exportNote = () =>
    attempt(async () => {
      if (!selectedId) return;
      const answer = await api.exportAgentNote<{ rel_path: string }>(selectedId);
      setMessage(`任务报告已导出至 Obsidian: ${answer.rel_path}`);
    });

  // A stop that fails says so: a user must not believe a tool still editing has stopped.
  const stop = () =>
    attempt(async () => {
      if (selectedId) await api.stopAgentSession(selectedId);
    }, reloadBoth);

  const remove = async (id: string) => {
    try {
      await api.deleteAgentSession(id);
    } catch {
      // The session stays in the list, which says enough.
      return;
    }
    if (id === selectedId) select(null);
    await reload();
  };

  return { create, send, decide, commit, exportNote, stop, remove };
}
