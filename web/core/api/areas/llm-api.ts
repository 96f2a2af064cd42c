import { call, get, send } from '../engine-call';
import { nonEmpty } from '../query-string';

const PROVIDERS = '/api/v1/llm/providers';

/** Filter of the model call history; unset, empty and zero entries are not sent. */
export interface LlmUsageLogFilter {
  feature?: string;
  provider_id?: string;
  status?: string;
  q?: string;
  limit?: number;
  offset?: number;
}

export const llmApi = {
  listLlmPresets: <T = unknown>() => get<T>('/api/v1/llm/presets'),
  getActiveDefaultLlm: <T = unknown>() => get<T>('/api/v1/llm/active-default'),
  listLlmProviders: <T = unknown>() => get<T>(PROVIDERS),
  createLlmProvider: <T = unknown>(provider: object) => send<T>('POST', PROVIDERS, provider),
  updateLlmProvider: <T = unknown>(id: string, changes: object) =>
    send<T>('PATCH', `${PROVIDERS}/${id}`, changes),
  deleteLlmProvider: <T = unknown>(id: string) => call<T>('DELETE', `${PROVIDERS}/${id}`),
  testLlmProvider: <T = unknown>(id: string, model?: string) =>
    call<T>('POST', `${PROVIDERS}/${id}/test`, { model: nonEmpty(model) }),
  fetchLlmModels: <T = unknown>(id: string, overrides?: object) =>
    overrides
      ? send<T>('POST', `${PROVIDERS}/${id}/fetch-models`, overrides)
      : call<T>('POST', `${PROVIDERS}/${id}/fetch-models`),
  fetchLlmModelsStateless: <T = unknown>(request: object) =>
    send<T>('POST', '/api/v1/llm/fetch-models', request),

  getLlmQuota: <T = unknown>() => get<T>('/api/v1/llm/quota'),
  updateLlmQuota: <T = unknown>(quota: object) => send<T>('PUT', '/api/v1/llm/quota', quota),
  getLlmFailover: <T = unknown>() => get<T>('/api/v1/llm/failover'),
  updateLlmFailover: <T = unknown>(config: object) =>
    send<T>('PUT', '/api/v1/llm/failover', config),
  resetLlmFailoverCooldown: <T = unknown>() =>
    call<T>('POST', '/api/v1/llm/failover/reset-cooldown'),
  getLlmFeatureRouting: <T = unknown>() => get<T>('/api/v1/llm/feature-routing'),
  updateLlmFeatureRouting: <T = unknown>(routes: object[]) =>
    send<T>('PUT', '/api/v1/llm/feature-routing', { routes }),

  getLlmUsageSummary: <T = unknown>(days = 30) => get<T>('/api/v1/llm/usage/summary', { days }),
  listLlmUsageLogs: <T = unknown>(filter: LlmUsageLogFilter = {}) =>
    get<T>('/api/v1/llm/usage/logs', {
      feature: nonEmpty(filter.feature),
      provider_id: nonEmpty(filter.provider_id),
      status: nonEmpty(filter.status),
      q: nonEmpty(filter.q),
      limit: nonEmpty(filter.limit),
      offset: nonEmpty(filter.offset),
    }),
  clearLlmUsageLogs: <T = unknown>(olderThanDays?: number) =>
    call<T>('DELETE', '/api/v1/llm/usage/logs', { older_than_days: olderThanDays }),
};
