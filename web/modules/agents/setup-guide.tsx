import { BookOpen, Check, RefreshCw, X } from 'lucide-react';
import type { ReactNode } from 'react';
import { useEscapeKey } from '../../core/components/use-escape-key';
import { openExternal } from '../../core/api/desktop-bridge';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import type { AgentCommandKind, AgentProvider } from './agent-types';
import { CommandTile } from './command-tile';
import { GuideChecks } from './guide-checks';

export const SETUP_GUIDE_ID = 'agents-setup-guide';

interface Props {
  provider: AgentProvider;
  checking: boolean;
  copiedKey: string | null;
  onCopy: (key: string, command: string) => void;
  onRecheck: () => void;
  onUse: () => void;
  onClose: () => void;
}

/** The key under which a copied command is remembered: the agent and which command it was. */
export const commandKey = (provider: string, kind: AgentCommandKind) => `${provider}:${kind}`;

/** How to install, sign in to and verify one agent, with what the machine still lacks. */
export function SetupGuide({ provider, checking, copiedKey, onCopy, onRecheck, onUse, onClose }: Props) {
  const { tx } = useLocale();

  useEscapeKey(onClose);

  const commands: { kind: AgentCommandKind; label: string; command?: string | null }[] = [
    { kind: 'install', label: tx('1. 安装命令', '1. Install'), command: provider.install_command },
    { kind: 'auth', label: tx('2. 登录鉴权', '2. Login / Auth'), command: provider.auth_command },
    { kind: 'check', label: tx('3. 验证命令', '3. Verify'), command: provider.check_command },
  ];
  const name = provider.display_name || provider.provider;
  const steps = provider.setup_steps ?? [];

  return (
    <section
      id={SETUP_GUIDE_ID}
      aria-label={name}
      className="qv-surface-card rounded-xl border border-indigo-500/30 bg-slate-900 p-4"
    >
      <div className="flex items-start gap-2">
        <div className="flex min-w-0 flex-1 flex-wrap items-center gap-2">
          <h2 className="text-base font-semibold text-slate-100">{name}</h2>
          <span
            className={`rounded-full px-2 py-0.5 text-[11px] ${
              provider.available ? 'bg-emerald-500/15 text-emerald-300' : 'bg-amber-500/15 text-amber-300'
            }`}
          >
            {provider.available ? tx('已就绪', 'Ready') : tx('缺少命令行或前置环境', 'Missing CLI / Prerequisite')}
          </span>
          {provider.version && (
            <span className="rounded-md border border-slate-700 px-1.5 py-0.5 font-mono text-[11px] text-slate-300">
              {provider.version}
            </span>
          )}
          <div className="flex items-center gap-1.5 sm:ml-auto">
            {provider.docs_url && (
              <GuideButton onClick={() => void openExternal(provider.docs_url ?? '')}>
                <BookOpen size={12} aria-hidden="true" />
                {tx('官方文档', 'Docs')}
              </GuideButton>
            )}
            <GuideButton onClick={onRecheck} disabled={checking}>
              <RefreshCw size={12} className={checking ? 'animate-spin' : ''} aria-hidden="true" />
              {tx('重新检测', 'Re-check')}
            </GuideButton>
          </div>
        </div>
        <button
          type="button"
          onClick={onClose}
          aria-label={tx('关闭', 'Close')}
          className="rounded p-1 text-slate-400 hover:bg-slate-800 hover:text-slate-100"
        >
          <X size={16} aria-hidden="true" />
        </button>
      </div>
      {provider.binary_path && (
        <p className="mt-2 text-xs break-all text-slate-400">
          {tx('检测路径：', 'Detected Path: ')}
          <span className="font-mono text-slate-300">{provider.binary_path}</span>
        </p>
      )}
      <GuideChecks provider={provider} />
      {commands.some((entry) => entry.command) && (
        <div className="mt-3 grid gap-2 md:grid-cols-3">
          {commands.map(
            ({ kind, label, command }) =>
              command && (
                <CommandTile
                  key={kind}
                  label={label}
                  command={command}
                  copied={copiedKey === commandKey(provider.provider, kind)}
                  onCopy={() => onCopy(commandKey(provider.provider, kind), command)}
                />
              ),
          )}
        </div>
      )}
      {steps.length > 0 && (
        <div className="mt-3 text-xs text-slate-300">
          <p className="font-medium text-slate-200">{tx('接入步骤说明：', 'Setup Steps:')}</p>
          <ol className="mt-1 list-decimal space-y-0.5 pl-5">
            {steps.map((step, index) => (
              <li key={index}>{step}</li>
            ))}
          </ol>
          {provider.notes && <p className="mt-2 text-slate-400">{provider.notes}</p>}
        </div>
      )}
      <div className="mt-4 flex flex-col gap-2 border-t border-slate-800 pt-3 sm:flex-row sm:items-center sm:justify-between">
        <p className="text-[11px] text-slate-500">
          {tx(
            '提示：点击顶部任意一个 Agent 标签均可切换查看对应接入指南与本机状态。',
            'Tip: Click any agent badge above to inspect its setup guide & status.',
          )}
        </p>
        <button
          type="button"
          onClick={onUse}
          className="inline-flex shrink-0 items-center justify-center gap-1 rounded-lg bg-indigo-600 px-3 py-1.5 text-xs font-medium text-white hover:bg-indigo-500"
        >
          <Check size={12} aria-hidden="true" />
          {fillPlaceholders(tx('选用 {provider} 新建会话', 'Use {provider}'), { provider: name })}
        </button>
      </div>
    </section>
  );
}

function GuideButton(props: { onClick: () => void; disabled?: boolean; children: ReactNode }) {
  return (
    <button
      type="button"
      {...props}
      className="inline-flex items-center gap-1 rounded-md border border-slate-700 px-2 py-1 text-xs text-slate-200 hover:bg-slate-800 disabled:opacity-50"
    />
  );
}
