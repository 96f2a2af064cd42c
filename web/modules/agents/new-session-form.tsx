import { AlertTriangle, Plus } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { AGENT_CHOICES } from './agent-choices';
import type { AgentProvider } from './agent-types';

export interface NewSession {
  provider: string;
  title: string;
  workspace_path: string;
}

interface Props {
  agent: string;
  onAgentChange: (agent: string) => void;
  providers: AgentProvider[];
  /** Resolves to whether the session was created; only then is the title cleared. */
  onCreate: (session: NewSession) => Promise<boolean>;
  onOpenGuide: (agent: string) => void;
}

const FIELD =
  'min-w-0 rounded-lg border border-slate-700 bg-slate-950 px-3 py-2 text-sm text-slate-100 outline-none placeholder:text-slate-500 focus:border-indigo-500';

/** Picks an agent, a title and a repository folder for a new session. */
export function NewSessionForm({ agent, onAgentChange, providers, onCreate, onOpenGuide }: Props) {
  const { tx } = useLocale();
  const [title, setTitle] = useState('');
  const [path, setPath] = useState('');
  const ready = title.trim() !== '' && path.trim() !== '';

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!ready) return;
    const created = await onCreate({ provider: agent, title: title.trim(), workspace_path: path.trim() });
    // The folder stays: the next session often works in the same repository.
    if (created) setTitle('');
  };

  const titleText = tx('任务标题（如：重构用户鉴权中间件）*', 'Session title (e.g. Refactor auth middleware) *');
  const pathText = tx('目标本地 Git 仓库绝对路径（如 /path/to/repo）*', 'Local Git repo path (e.g. /path/to/repo) *');
  const chosen = providers.find((provider) => provider.provider === agent);

  return (
    <div className="space-y-2">
      <form onSubmit={submit} className="grid gap-2 md:grid-cols-[11rem_minmax(0,1fr)]">
        <select
          value={agent}
          onChange={(event) => onAgentChange(event.target.value)}
          aria-label="Agent"
          className={FIELD}
        >
          {AGENT_CHOICES.map((choice) => (
            <option key={choice.id} value={choice.id}>
              {choice.label}
            </option>
          ))}
        </select>
        <input
          value={title}
          onChange={(event) => setTitle(event.target.value)}
          placeholder={titleText}
          aria-label={titleText}
          className={FIELD}
        />
        <div className="flex flex-col gap-2 sm:flex-row md:col-span-2">
          <input
            value={path}
            onChange={(event) => setPath(event.target.value)}
            placeholder={pathText}
            aria-label={pathText}
            spellCheck={false}
            className={`${FIELD} font-mono sm:flex-1`}
          />
          <button
            type="submit"
            disabled={!ready}
            className="inline-flex shrink-0 items-center justify-center gap-1 rounded-lg bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-500 disabled:opacity-50"
          >
            <Plus size={14} aria-hidden="true" />
            {tx('新建会话', 'New Session')}
          </button>
        </div>
      </form>
      {chosen && !chosen.available && (
        <div className="flex flex-col gap-2 rounded-lg border border-amber-500/40 bg-amber-500/10 px-3 py-2 text-xs text-amber-200 sm:flex-row sm:items-center sm:justify-between">
          <p className="flex items-start gap-1">
            <AlertTriangle size={14} className="mt-0.5 shrink-0" aria-hidden="true" />
            {fillPlaceholders(
              tx(
                '当前选择的「{provider}」尚未检测到可用命令行（{missing}）。',
                'Selected agent "{provider}" CLI is not detected yet.',
              ),
              {
                provider: chosen.display_name || chosen.provider,
                missing: chosen.missing_items?.length ? chosen.missing_items.join('；') : '请先安装 CLI',
              },
            )}
          </p>
          <button
            type="button"
            onClick={() => onOpenGuide(agent)}
            className="shrink-0 rounded-md border border-amber-500/50 px-2 py-1 text-amber-200 hover:bg-amber-500/10"
          >
            {tx('查看安装与接入方法', 'View Setup Guide')}
          </button>
        </div>
      )}
    </div>
  );
}
