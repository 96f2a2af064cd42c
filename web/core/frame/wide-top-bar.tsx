import { Bot, Search, Wifi, WifiOff } from 'lucide-react';
import { useLocale } from '../locale/locale-context';
import type { AgentBadgeCounts, HealthRecord } from './frame-types';
import { LanguageSwitch, ThemeSwitch } from './preference-switches';

interface Props {
  health: HealthRecord | null;
  connected: boolean;
  badge: AgentBadgeCounts;
  onOpenPalette: () => void;
  onOpenAgents: () => void;
}

export function WideTopBar({ health, connected, badge, onOpenPalette, onOpenAgents }: Props) {
  const { t } = useLocale();
  const online = health?.status === 'ok';
  const waiting = badge.waitingApproval > 0;
  return (
    <header className="qv-header-chrome flex h-12 shrink-0 items-center gap-4 border-b border-slate-800 bg-slate-950/80 px-4">
      <div className="flex items-center gap-2">
        <span
          role="img"
          aria-label={online ? 'Daemon Online' : 'Daemon Offline'}
          title={online ? 'Daemon Online' : 'Daemon Offline'}
          className={`h-2.5 w-2.5 rounded-full ${online ? 'bg-emerald-400' : 'bg-rose-500'}`}
        />
        <span className="font-semibold text-slate-100">Quorvell</span>
        <span className="rounded bg-indigo-950 px-1.5 py-0.5 text-[10px] text-indigo-300">
          {t('shell.badge')}
        </span>
      </div>
      <div className="flex flex-1 justify-center">
        <button
          type="button"
          onClick={onOpenPalette}
          className="flex w-80 items-center gap-2 rounded-lg border border-slate-800 bg-slate-900 px-3 py-1.5 text-left text-xs text-slate-500 hover:border-slate-700 lg:w-96"
        >
          <Search size={14} aria-hidden="true" />
          <span className="flex-1 truncate">{t('shell.searchPlaceholder')}</span>
          <kbd className="rounded border border-slate-700 px-1 font-mono text-[10px]">⌘K</kbd>
        </button>
      </div>
      <div className="flex items-center gap-2">
        <ThemeSwitch />
        <LanguageSwitch />
        <button
          type="button"
          onClick={onOpenAgents}
          className={`flex items-center gap-1 rounded-lg border px-2 py-1 text-xs ${
            waiting
              ? 'border-amber-500/50 bg-amber-500/10 text-amber-300'
              : 'border-slate-800 text-slate-400 hover:text-slate-100'
          }`}
        >
          <Bot size={14} aria-hidden="true" />
          {waiting
            ? t('shell.waitingApproval', { n: badge.waitingApproval })
            : t('shell.running', { n: badge.running })}
        </button>
        <span
          className={`flex items-center gap-1 text-xs ${connected ? 'text-emerald-400' : 'text-slate-500'}`}
          title={connected ? t('shell.wsOnline') : t('shell.wsOffline')}
        >
          {connected ? <Wifi size={14} aria-hidden="true" /> : <WifiOff size={14} aria-hidden="true" />}
          <span className="hidden xl:inline">{connected ? t('shell.wsOnline') : t('shell.wsOffline')}</span>
        </span>
      </div>
    </header>
  );
}
