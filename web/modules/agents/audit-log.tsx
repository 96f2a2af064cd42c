import type { AgentLogEntry } from './agent-types';
import { errorTail, eventTypeClass, logText, logTime } from './log-entry-view';

/** The session's audit log as the engine lists it, newest first; every text shows as plain text. */
export function AuditLog({ logs }: { logs: AgentLogEntry[] }) {
  const heading = `操作审计与执行输出 (${logs.length})`;
  return (
    <section aria-label={heading} className="rounded-xl border border-slate-800 bg-slate-950/60 p-3">
      <h3 className="text-sm font-semibold text-slate-200">{heading}</h3>
      {logs.length === 0 ? (
        <p className="mt-2 text-xs text-slate-500">暂无审计记录</p>
      ) : (
        <ol className="mt-2 max-h-[28rem] space-y-2 overflow-y-auto pr-1">
          {logs.map((entry) => {
            const tail = errorTail(entry);
            return (
              <li key={entry.id} className="rounded-lg border border-slate-800 bg-slate-900 p-2 text-xs">
                <div className="flex items-center justify-between gap-2">
                  <span className={`font-mono font-medium ${eventTypeClass(entry.event_type)}`}>
                    {entry.event_type}
                  </span>
                  <time className="shrink-0 font-mono text-[11px] text-slate-500">{logTime(entry.created_at)}</time>
                </div>
                <p className="mt-1 break-words whitespace-pre-wrap text-slate-200">{logText(entry)}</p>
                {tail.length > 0 && (
                  <pre className="mt-1 overflow-x-auto rounded-md bg-rose-500/10 p-2 font-mono text-[11px] whitespace-pre text-rose-300">
                    {tail.join('\n')}
                  </pre>
                )}
              </li>
            );
          })}
        </ol>
      )}
    </section>
  );
}
