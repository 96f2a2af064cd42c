import { call, get, send } from '../engine-call';

const SESSIONS = '/api/v1/agents/sessions';

export const agentsApi = {
  listAgentProviders: <T = unknown>() => get<T>('/api/v1/agents/providers'),
  listAgentSessions: <T = unknown>() => get<T>(SESSIONS),
  createAgentSession: <T = unknown>(session: object) => send<T>('POST', SESSIONS, session),
  deleteAgentSession: <T = unknown>(id: string) => call<T>('DELETE', `${SESSIONS}/${id}`),
  sendAgentPrompt: <T = unknown>(id: string, prompt: object) =>
    send<T>('POST', `${SESSIONS}/${id}/prompt`, prompt),
  approveAgentSession: <T = unknown>(id: string, decision: object) =>
    send<T>('POST', `${SESSIONS}/${id}/approve`, decision),
  stopAgentSession: <T = unknown>(id: string) => call<T>('POST', `${SESSIONS}/${id}/stop`),
  listAgentLogs: <T = unknown>(id: string) => get<T>(`${SESSIONS}/${id}/logs`),
  getAgentDiff: <T = unknown>(id: string) => get<T>(`${SESSIONS}/${id}/diff`),
  commitAgentDiff: <T = unknown>(id: string, message: string) =>
    send<T>('POST', `${SESSIONS}/${id}/commit`, { message }),
  exportAgentNote: <T = unknown>(id: string) => call<T>('POST', `${SESSIONS}/${id}/export-note`),
};
