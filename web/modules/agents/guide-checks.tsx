import { AlertTriangle, Check, X } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import type { AgentProvider } from './agent-types';

/** What the machine lacks for one agent, and a tile per prerequisite that says whether it is there. */
export function GuideChecks({ provider }: { provider: AgentProvider }) {
  const { tx } = useLocale();
  const missing = provider.missing_items ?? [];
  const prerequisites = provider.prerequisites ?? [];
  return (
    <>
      {missing.length > 0 && (
        <div className="mt-3 rounded-lg border border-amber-500/40 bg-amber-500/10 p-3 text-xs text-amber-200">
          <p className="flex items-center gap-1 font-medium">
            <AlertTriangle size={14} aria-hidden="true" />
            {tx('检测到缺失的软件或命令行：', 'Missing software or CLI detected:')}
          </p>
          <ul className="mt-1 list-disc space-y-0.5 pl-5">
            {missing.map((item, index) => (
              <li key={index}>{item}</li>
            ))}
          </ul>
        </div>
      )}
      {prerequisites.length > 0 && (
        <ul className="mt-3 grid gap-2 sm:grid-cols-2 lg:grid-cols-3">
          {prerequisites.map((item, index) => (
            <li
              key={index}
              className={`flex items-start gap-2 rounded-lg border p-2 text-xs ${
                item.installed
                  ? 'border-emerald-500/40 bg-emerald-500/10 text-emerald-200'
                  : 'border-rose-500/40 bg-rose-500/10 text-rose-200'
              }`}
            >
              <span role="img" className="mt-0.5 shrink-0" aria-label={item.installed ? tx('已安装', 'Installed') : tx('未安装', 'Not installed')}>
                {item.installed ? (
                  <Check size={14} aria-hidden="true" />
                ) : (
                  <X size={14} aria-hidden="true" />
                )}
              </span>
              <span className="min-w-0">
                <span className="block font-medium">{item.name}</span>
                {item.detail && <span className="block break-words opacity-80">{item.detail}</span>}
              </span>
            </li>
          ))}
        </ul>
      )}
    </>
  );
}
