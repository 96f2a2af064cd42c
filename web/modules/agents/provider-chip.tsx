import { AlertTriangle, Check } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import type { AgentProvider } from './agent-types';
import { SETUP_GUIDE_ID } from './setup-guide';

interface Props {
  provider: AgentProvider;
  open: boolean;
  onToggle: () => void;
}

/** One agent in the header: its id and whether it is ready; opens or closes its setup guide. */
export function ProviderChip({ provider, open, onToggle }: Props) {
  const { tx } = useLocale();
  const state = provider.available ? tx('已就绪', 'Ready') : tx('未接入', 'Setup');
  return (
    <button
      type="button"
      onClick={onToggle}
      aria-expanded={open}
      aria-controls={open ? SETUP_GUIDE_ID : undefined}
      aria-label={`${provider.provider} · ${state}`}
      title={fillPlaceholders(
        tx('点击查看 {provider} 接入方法与环境检测', 'Click to view {provider} setup guide & CLI status'),
        { provider: provider.display_name || provider.provider },
      )}
      className={`inline-flex items-center gap-1.5 rounded-full border px-2.5 py-1 text-xs transition-colors ${
        open
          ? 'border-indigo-400 bg-indigo-500/20 text-indigo-200'
          : 'border-slate-700 bg-slate-900 text-slate-300 hover:border-slate-500'
      }`}
    >
      <span
        aria-hidden="true"
        className={`h-2 w-2 rounded-full ${provider.available ? 'bg-emerald-400' : 'bg-amber-400'}`}
      />
      <span className="font-mono">{provider.provider}</span>
      {provider.available ? (
        <Check size={12} className="text-emerald-400" aria-hidden="true" />
      ) : (
        <span className="inline-flex items-center gap-0.5 text-amber-300">
          <AlertTriangle size={12} aria-hidden="true" />
          {tx('未接入', 'Setup')}
        </span>
      )}
    </button>
  );
}
