import { Sparkles } from 'lucide-react';
import { useLocale } from '../locale/locale-context';
import type { HealthRecord, InspectItem } from './frame-types';
import { SidebarWidgets } from './sidebar-widgets';

interface Props {
  item: InspectItem | null;
  health: HealthRecord | null;
  onOpenToolbox: () => void;
}

/** The wide layout's right column: the inspected item, the pinned widgets and engine status. */
export function InspectorColumn({ item, health, onOpenToolbox }: Props) {
  const { t } = useLocale();
  const watcher = health?.obsidian_watcher_active ? t('shell.watcherRunning') : t('shell.watcherStopped');
  return (
    <aside
      aria-label={t('shell.inspector')}
      className="hidden w-72 shrink-0 flex-col gap-4 overflow-y-auto border-l border-slate-800 bg-slate-950/60 p-4 lg:flex"
    >
      <h2 className="flex items-center gap-2 text-sm font-semibold text-slate-200">
        <Sparkles size={16} className="text-indigo-400" aria-hidden="true" />
        {t('shell.inspector')}
      </h2>
      {item ? (
        <div className="qv-surface-card rounded-xl border border-slate-800 bg-slate-900 p-3">
          <p className="text-sm font-semibold text-slate-100">{item.title}</p>
          <p className="mt-2 text-xs whitespace-pre-wrap text-slate-300">{item.body}</p>
        </div>
      ) : (
        <p className="rounded-xl border border-dashed border-slate-700 p-3 text-xs text-slate-500">
          {t('shell.inspectorEmpty')}
        </p>
      )}
      <SidebarWidgets onOpenToolbox={onOpenToolbox} />
      <div className="qv-surface-card rounded-xl border border-slate-800 bg-slate-900 p-3 text-xs text-slate-400">
        <p className="mb-1 font-semibold text-slate-300">{t('shell.daemonStatus')}</p>
        <p>SQLite: {health?.sqlite_status || 'disconnected'}</p>
        <p>
          {t('shell.obsidianWatcher')}: {watcher} ({health?.obsidian_doc_count ?? 0})
        </p>
      </div>
    </aside>
  );
}
