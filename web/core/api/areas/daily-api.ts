import { call, get, send } from '../engine-call';

// Health, search, inbox, to-dos, reminders, notes, settings, backup and the daily brief.

export const dailyApi = {
  health: <T = unknown>() => get<T>('/api/v1/health'),
  search: <T = unknown>(q: string, scope = 'all') => get<T>('/api/v1/search', { q, scope }),

  listInbox: <T = unknown>(status = 'pending') => get<T>('/api/v1/inbox', { status }),
  createInbox: <T = unknown>(item: object) => send<T>('POST', '/api/v1/inbox', item),
  updateInbox: <T = unknown>(id: string, changes: object) =>
    send<T>('PATCH', `/api/v1/inbox/${id}`, changes),
  convertInbox: <T = unknown>(id: string, request: object) =>
    send<T>('POST', `/api/v1/inbox/${id}/convert`, request),
  deleteInbox: <T = unknown>(id: string) => call<T>('DELETE', `/api/v1/inbox/${id}`),
  clipUrl: <T = unknown>(request: object) => send<T>('POST', '/api/v1/clipper', request),

  listTodos: <T = unknown>(status = 'all') => get<T>('/api/v1/todos', { status }),
  createTodo: <T = unknown>(todo: object) => send<T>('POST', '/api/v1/todos', todo),
  updateTodo: <T = unknown>(id: string, changes: object) =>
    send<T>('PATCH', `/api/v1/todos/${id}`, changes),
  deleteTodo: <T = unknown>(id: string) => call<T>('DELETE', `/api/v1/todos/${id}`),

  listReminders: <T = unknown>() => get<T>('/api/v1/reminders'),
  createReminder: <T = unknown>(reminder: object) =>
    send<T>('POST', '/api/v1/reminders', reminder),
  updateReminder: <T = unknown>(id: string, changes: object) =>
    send<T>('PATCH', `/api/v1/reminders/${id}`, changes),
  deleteReminder: <T = unknown>(id: string) => call<T>('DELETE', `/api/v1/reminders/${id}`),
  testPush: <T = unknown>(message?: object) =>
    send<T>('POST', '/api/v1/reminders/test-push', message ?? {}),

  obsidianTree: <T = unknown>() => get<T>('/api/v1/obsidian/tree'),
  obsidianDoc: <T = unknown>(id: string) => get<T>(`/api/v1/obsidian/docs/${id}`),
  updateObsidianDoc: <T = unknown>(id: string, doc: object) =>
    send<T>('PUT', `/api/v1/obsidian/docs/${id}`, doc),
  reindexObsidian: <T = unknown>() => call<T>('POST', '/api/v1/obsidian/reindex'),

  getSettings: <T = unknown>() => get<T>('/api/v1/settings'),
  updateSettings: <T = unknown>(settings: object) => send<T>('PUT', '/api/v1/settings', settings),
  patchUiPreferences: <T = unknown>(prefs: { ui_locale?: string; ui_theme?: string }) =>
    send<T>('PATCH', '/api/v1/settings/preferences', prefs),
  getPairingInfo: <T = unknown>() => get<T>('/api/v1/settings/pairing'),
  runBackup: <T = unknown>() => call<T>('POST', '/api/v1/backup/run'),
  listBackupLogs: <T = unknown>() => get<T>('/api/v1/backup/logs'),

  getTodayBrief: <T = unknown>(refresh = true) => get<T>('/api/v1/brief/today', { refresh }),
  refreshMorningBrief: <T = unknown>() => call<T>('POST', '/api/v1/brief/morning/refresh'),
  submitEveningReview: <T = unknown>(review: object) =>
    send<T>('POST', '/api/v1/brief/evening', review),
};
