import { GitBranch, GitCommitHorizontal, RefreshCw } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import type { AgentDiff } from './agent-types';
import { DiffText } from './diff-text';

interface Props {
  diff: AgentDiff | null;
  onRefresh: () => void;
  /** Resolves to whether the commit was made; only then is the message cleared. */
  onCommit: (message: string) => Promise<boolean>;
}

/** The repository's uncommitted changes and a one-step commit of them. */
export function DiffReviewer({ diff, onRefresh, onCommit }: Props) {
  return (
    <section aria-label="Git Diff 审阅器" className="rounded-xl border border-slate-800 bg-slate-950/60 p-3">
      <div className="flex flex-wrap items-center gap-2">
        <h3 className="text-sm font-semibold text-slate-200">Git Diff 审阅器</h3>
        {diff?.branch && (
          <span className="inline-flex items-center gap-1 rounded-md border border-slate-700 px-1.5 py-0.5 font-mono text-[11px] text-slate-300">
            <GitBranch size={11} aria-hidden="true" />
            {diff.branch}
          </span>
        )}
        <button
          type="button"
          onClick={onRefresh}
          className="ml-auto inline-flex items-center gap-1 text-xs text-indigo-300 hover:text-indigo-200"
        >
          <RefreshCw size={12} aria-hidden="true" />
          刷新 Diff
        </button>
      </div>
      {diff && <DiffBody diff={diff} onCommit={onCommit} />}
    </section>
  );
}

function DiffBody({ diff, onCommit }: { diff: AgentDiff; onCommit: Props['onCommit'] }) {
  const { tx } = useLocale();
  const [message, setMessage] = useState('');
  const [busy, setBusy] = useState(false);
  if (!diff.is_git_repo) return <p className="mt-2 text-xs text-slate-500">当前目录不是 Git 仓库</p>;
  if (diff.changed_files.length === 0) return <p className="mt-2 text-xs text-slate-500">工作区干净，暂无未提交改动</p>;

  const commit = async (event: FormEvent) => {
    event.preventDefault();
    if (!message.trim() || busy) return;
    setBusy(true);
    if (await onCommit(message.trim())) setMessage('');
    setBusy(false);
  };
  const messageText = tx('审阅无误？输入 Commit Message 一键提交...', 'Looks good? Enter commit message...');

  return (
    <>
      <ul className="mt-2 flex flex-wrap gap-1.5" aria-label="changed files">
        {diff.changed_files.map((file) => (
          <li
            key={file}
            className="max-w-full truncate rounded-md bg-slate-800 px-1.5 py-0.5 font-mono text-[11px] text-slate-200"
            title={file}
          >
            {file}
          </li>
        ))}
      </ul>
      <DiffText text={diff.unified_diff} />
      <form onSubmit={commit} className="mt-2 flex flex-col gap-2 sm:flex-row">
        <input
          value={message}
          onChange={(event) => setMessage(event.target.value)}
          placeholder={messageText}
          aria-label={messageText}
          className="min-w-0 flex-1 rounded-lg border border-slate-700 bg-slate-950 px-3 py-2 text-sm text-slate-100 outline-none placeholder:text-slate-500 focus:border-indigo-500"
        />
        <button
          type="submit"
          disabled={!message.trim() || busy}
          className="inline-flex items-center justify-center gap-1 rounded-lg bg-emerald-600 px-4 py-2 text-sm font-medium text-white hover:bg-emerald-500 disabled:opacity-50"
        >
          <GitCommitHorizontal size={14} aria-hidden="true" />
          一键 Commit
        </button>
      </form>
    </>
  );
}
