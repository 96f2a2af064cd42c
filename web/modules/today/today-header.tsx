import { Moon, RefreshCw, Sun } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';

interface Props {
  date: string | null;
  loading: boolean;
  reviewOpen: boolean;
  onRefresh: () => void;
  onToggleReview: () => void;
}

export function TodayHeader({ date, loading, reviewOpen, onRefresh, onToggleReview }: Props) {
  const { tx } = useLocale();
  return (
    <header className="flex flex-wrap items-start justify-between gap-3">
      <div className="min-w-0 flex-1 basis-72">
        <h2 className="flex flex-wrap items-center gap-2 text-lg font-semibold text-slate-100">
          <Sun size={20} aria-hidden="true" className="shrink-0 text-amber-400" />
          {tx('今日驾驶舱', 'Today Cockpit')}{' '}
          <span className="font-normal text-slate-400">({date ?? 'Today'})</span>
        </h2>
        <p className="mt-1 text-xs text-slate-400">
          {tx(
            '实时聚合：高优待办 · K12 伴学 · AI 额度与对话 · 开发 Agent · 投研催化 · 商业推进 · 晚间复盘',
            'Live Cockpit: Priority Todos · K12 Study · AI Quota & Chat · Dev Agents · Investing · Business',
          )}
        </p>
      </div>
      <div className="flex flex-wrap gap-2">
        <button
          type="button"
          onClick={onRefresh}
          disabled={loading}
          className="inline-flex items-center gap-1.5 rounded-lg border border-slate-700 px-3 py-1.5 text-sm text-slate-200 hover:bg-slate-800 disabled:opacity-60"
        >
          <RefreshCw size={14} aria-hidden="true" className={loading ? 'animate-spin' : undefined} />
          {tx('刷新数据', 'Refresh')}
        </button>
        <button
          type="button"
          onClick={onToggleReview}
          aria-expanded={reviewOpen}
          className="inline-flex items-center gap-1.5 rounded-lg bg-indigo-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-indigo-500"
        >
          <Moon size={14} aria-hidden="true" />
          {tx('晚间 3 分钟复盘', '3-Min Evening Review')}
        </button>
      </div>
    </header>
  );
}
