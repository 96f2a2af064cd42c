import { LoaderCircle, RefreshCw } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import type { CheckState } from './use-release-check';

interface Props {
  appName: string;
  installed: string;
  latest: string;
  state: CheckState;
  updateAvailable: boolean;
  onCheck: () => void;
}

function UpdateChip({ state, updateAvailable, latest }: Pick<Props, 'state' | 'updateAvailable' | 'latest'>) {
  const { tx } = useLocale();
  const chip = 'inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-xs';
  if (state === 'loading') {
    return (
      <span className={`${chip} bg-slate-800 text-slate-300`}>
        <LoaderCircle size={12} className="animate-spin" aria-hidden="true" />
        {tx('正在检查官网版本...', 'Checking updates...')}
      </span>
    );
  }
  if (updateAvailable) {
    return <span className={`${chip} bg-amber-500/15 text-amber-300`}>{tx(`发现新版本 v${latest}`, `Update available: v${latest}`)}</span>;
  }
  return <span className={`${chip} bg-emerald-500/15 text-emerald-300`}>{tx('当前已是最新版本', 'Up to date')}</span>;
}

/** Icon, name, installed version, update state and the check button. */
export function AboutHeader({ appName, installed, latest, state, updateAvailable, onCheck }: Props) {
  const { tx } = useLocale();
  const loading = state === 'loading';
  return (
    <header className="qv-surface-card flex flex-wrap items-center gap-4 rounded-xl border border-slate-800 bg-slate-900 p-4">
      <img src="/icon.svg" alt="" className="h-14 w-14 shrink-0 rounded-xl" />
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-2">
          <h2 className="text-xl font-semibold text-slate-100">{appName}</h2>
          <span className="rounded-full bg-slate-800 px-2 py-0.5 font-mono text-xs text-slate-200">v{installed}</span>
          <UpdateChip state={state} updateAvailable={updateAvailable} latest={latest} />
        </div>
        <p className="mt-1 text-sm text-slate-400">
          {tx('本地优先的 AI 个人工作台 · 桌面常驻守护 + 移动伴侣闭环', 'Local-First Personal AI Workbench · Desktop Companion + Mobile Sync')}
        </p>
      </div>
      <button
        type="button"
        onClick={onCheck}
        disabled={loading}
        className="inline-flex items-center gap-1.5 rounded-lg border border-slate-700 px-3 py-1.5 text-sm text-slate-200 hover:bg-slate-800 disabled:opacity-50"
      >
        <RefreshCw size={14} className={loading ? 'animate-spin' : ''} aria-hidden="true" />
        {tx('检查更新', 'Check Updates')}
      </button>
    </header>
  );
}
