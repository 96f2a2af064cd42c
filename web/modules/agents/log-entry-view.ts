import type { AgentLogEntry } from './agent-types';

/** How many of an error's last output lines the log shows. */
export const ERROR_TAIL_LINES = 8;

/** A log time as "YYYY-MM-DD HH:MM:SS". */
export const logTime = (createdAt: string) => createdAt.replace('T', ' ').slice(0, 19);

/** What an entry says: the tool's reply when it has one with text, else the summary. */
export function logText(entry: AgentLogEntry): string {
  const reply = entry.detail?.reply;
  if (typeof reply === 'string' && reply.trim()) return reply.trim();
  return entry.summary ?? '';
}

/** The last lines of output an error entry carries, or none. */
export function errorTail(entry: AgentLogEntry): string[] {
  const tail = entry.detail?.tail;
  if (entry.event_type !== 'error' || !Array.isArray(tail)) return [];
  return tail.slice(-ERROR_TAIL_LINES).map(String);
}

/** The colour of an entry's type. */
export function eventTypeClass(eventType: string): string {
  if (eventType === 'error') return 'text-rose-400';
  if (eventType === 'prompt') return 'text-cyan-400';
  return 'text-indigo-300';
}
