import { Bot, RefreshCw } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import type { AgentProvider } from './agent-types';
import { ProviderChip } from './provider-chip';

interface Props {
  providers: AgentProvider[];
  openGuide: string | null;
  onToggleGuide: (provider: string) => void;
  checking: boolean;
  onCheck: () => void;
}

/** The title, one chip per agent and the button that checks the machine again. */
export function AgentsHeader({ providers, openGuide, onToggleGuide, checking, onCheck }: Props) {
  const { tx } = useLocale();
  return (
    <header className="flex flex-col gap-3 md:flex-row md:items-start md:justify-between">
      <div className="flex min-w-0 flex-1 items-start gap-3">
        <span className="rounded-lg bg-indigo-500/15 p-2 text-indigo-300">
          <Bot size={22} aria-hidden="true" />
        </span>
        <div className="min-w-0">
          <h1 className="text-base font-semibold text-slate-100 md:text-lg">
            {tx(
              '开发 Agent 指挥台（Antigravity / Codex / CodeBuddy / OpenCode）',
              'Dev Agent Hub (Antigravity / Codex / CodeBuddy / OpenCode)',
            )}
          </h1>
          <p className="mt-0.5 text-xs text-slate-400">
            {tx(
              '统一纳管本机编码智能体、高危指令审批网关（桌面+iPhone 一键 Allow/Deny）、Git Diff 审阅与审计日志',
              'Manage local coding agents, high-risk approval gateway (Desktop + iPhone Allow/Deny), Git Diff & audit logs',
            )}
          </p>
        </div>
      </div>
      <div className="flex flex-wrap items-center gap-2 md:max-w-[55%] md:justify-end">
        {providers.map((provider) => (
          <ProviderChip
            key={provider.provider}
            provider={provider}
            open={openGuide === provider.provider}
            onToggle={() => onToggleGuide(provider.provider)}
          />
        ))}
        <button
          type="button"
          onClick={onCheck}
          disabled={checking}
          title={tx('重新检测本机 CLI 环境', 'Re-check local CLI environment')}
          className="inline-flex items-center gap-1 rounded-lg border border-slate-700 px-2.5 py-1 text-xs text-slate-200 hover:bg-slate-800 disabled:opacity-50"
        >
          <RefreshCw size={12} className={checking ? 'animate-spin' : ''} aria-hidden="true" />
          {tx('检测', 'Check')}
        </button>
      </div>
    </header>
  );
}
