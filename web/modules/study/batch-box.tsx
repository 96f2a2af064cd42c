import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { progressPercent } from './study-rules';
import type { MaterialActions } from './use-material-actions';

/** The amber box of pending files: the batch buttons, or Pause and the progress during a run. */
export function BatchBox({ pending, actions }: { pending: number; actions: MaterialActions }) {
  const { tx } = useLocale();
  const { progress, batchRunning } = actions;
  if (pending === 0 && !batchRunning) return null;
  const line =
    batchRunning && progress
      ? fillPlaceholders(tx('正在分批解析：已完成 {done} / {total} 份（剩余 {remaining} 份）', 'Batch parsing: {done} / {total} ({remaining} left)'), {
          ...progress,
        })
      : fillPlaceholders(
          tx(
            '发现 {n} 份待解析文件（已支持直接原貌预览，也可按需分批或勾选指定文件解析，避免一次全扫超时）',
            '{n} files pending text extraction (preview works immediately; parse in batches or select files below)',
          ),
          { n: pending },
        );
  return (
    <div className="space-y-2 rounded-lg border border-amber-500/40 bg-amber-500/10 p-3 text-xs text-amber-100">
      <p>{line}</p>
      <div className="flex flex-wrap gap-2">
        {batchRunning ? (
          <button type="button" className={SECONDARY_BUTTON} onClick={actions.pause}>
            {tx('暂停解析', 'Pause')}
          </button>
        ) : (
          <>
            <button type="button" className={SECONDARY_BUTTON} disabled={actions.indexing} onClick={() => void actions.parseNextBatch()}>
              {tx('解析下一批 (5份)', 'Parse Next 5')}
            </button>
            <button type="button" className={PRIMARY_BUTTON} disabled={actions.indexing} onClick={() => void actions.parseAllPending()}>
              {tx('连续自动分批解析', 'Auto Batch Parse All')}
            </button>
          </>
        )}
      </div>
      {batchRunning && progress && (
        <div role="progressbar" aria-valuenow={progress.done} aria-valuemax={progress.total} className="h-1.5 rounded bg-amber-900/40">
          <div className="h-full rounded bg-amber-400" style={{ width: `${progressPercent(progress.done, progress.total)}%` }} />
        </div>
      )}
    </div>
  );
}
