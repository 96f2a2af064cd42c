import type { LiveEvent } from '../api/live-events';

/** Areas whose events make the mounted section (and the agent badge) reload. */
const REFRESHING_PREFIXES = [
  'inbox.',
  'todo.',
  'reminder.',
  'obsidian.',
  'invest.',
  'business.',
  'brief.',
  'agent.',
  'software.',
  'costs.',
  'wechat.',
  'llm.',
  'chat.',
  'study.',
] as const;

export function refreshesSections(event: LiveEvent): boolean {
  const name = typeof event.event === 'string' ? event.event : '';
  return REFRESHING_PREFIXES.some((prefix) => name.startsWith(prefix));
}

/** The title and body a "notification.dispatch" event announces; null for any other event. */
export function notificationOf(event: LiveEvent): { title: string; body: string } | null {
  if (event.event !== 'notification.dispatch') return null;
  const payload = event.payload ?? {};
  const title = asText(payload.title) || 'Quorvell';
  return { title, body: asText(payload.body) };
}

function asText(value: unknown): string {
  if (value === undefined || value === null) return '';
  return typeof value === 'string' ? value : JSON.stringify(value);
}
