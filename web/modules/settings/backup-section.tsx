import { Database } from 'lucide-react';
import type { HealthRecord } from '../../core/frame/frame-types';
import { PRIMARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { Badge, SectionCard } from './section-card';
import type { BackupLogEntry } from './settings-types';

/** A log time as shown: the date and time to the second, "T" read as a space. */
export function logTime(createdAt: string): string {
  return createdAt.replace('T', ' ').slice(0, 19);
}

/**
 * When the last backup succeeded: the newest successful log row (the logs come newest first and
 * are reloaded after each run), else what the health record says.
 */
export function lastBackupTime(logs: BackupLogEntry[], health: HealthRecord | null | undefined): string | null {
  const newest = logs.find((entry) => entry.status === 'success');
  if (newest) return logTime(newest.created_at);
  return health?.last_backup_at || null;
}

interface Props {
  logs: BackupLogEntry[];
  health?: HealthRecord | null;
  onRun: () => void;
}

/** The engine's version and database state, a backup button and the backup log. */
export function BackupSection({ logs, health, onRun }: Props) {
  const { tx } = useLocale();
  return (
    <SectionCard
      title={tx('数据快照与备份日志', 'Data Snapshots & Backup Logs')}
      icon={Database}
      aside={
        <button type="button" onClick={onRun} className={PRIMARY_BUTTON}>
          {tx('立即执行数据备份', 'Run Backup Now')}
        </button>
      }
    >
      <p className="text-xs break-words text-slate-400">
        {tx('守护进程版本：', 'Daemon: ')}
        {health?.version || '-'} · SQLite: {health?.sqlite_status || '-'} · {tx('最近备份：', 'Last backup: ')}
        {lastBackupTime(logs, health) ?? tx('尚未执行', 'Never')}
      </p>
      {logs.length > 0 && (
        <ul aria-label={tx('备份日志', 'Backup log')} className="space-y-1.5">
          {logs.map((entry) => (
            <li key={entry.id} className="flex flex-wrap items-center gap-2 rounded-lg border border-slate-800 px-3 py-2 text-xs">
              <Badge tone={entry.status === 'success' ? 'green' : 'red'}>{entry.status}</Badge>
              <span className="font-mono text-slate-300">{entry.backup_type}</span>
              <span className="min-w-0 flex-1 break-words text-slate-400">{entry.detail}</span>
              <span className="shrink-0 text-slate-500">{logTime(entry.created_at)}</span>
            </li>
          ))}
        </ul>
      )}
    </SectionCard>
  );
}
