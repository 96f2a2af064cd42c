import { call, get, send } from '../engine-call';
import { unlessAll } from '../query-string';

const ASSETS = '/api/v1/investing/assets';
const PLANS = '/api/v1/investing/plans';

export const investingApi = {
  listInvestAssets: <T = unknown>(groupType = 'all', market = 'all') =>
    get<T>(ASSETS, { group_type: groupType, market }),
  createInvestAsset: <T = unknown>(asset: object) => send<T>('POST', ASSETS, asset),
  updateInvestAsset: <T = unknown>(id: string, changes: object) =>
    send<T>('PATCH', `${ASSETS}/${id}`, changes),
  deleteInvestAsset: <T = unknown>(id: string) => call<T>('DELETE', `${ASSETS}/${id}`),
  getLiveQuotes: <T = unknown>(checkAlerts = false) =>
    get<T>('/api/v1/investing/quotes', { check_alerts: checkAlerts }),
  getInvestAssetProfile: <T = unknown>(id: string, refresh = false) =>
    get<T>(`${ASSETS}/${id}/profile`, { refresh }),
  searchInvestSymbols: <T = unknown>(q: string, market?: string) =>
    get<T>('/api/v1/investing/search', { q, market: unlessAll(market) }),
  suggestInvestThesis: <T = unknown>(request: object) =>
    send<T>('POST', `${ASSETS}/suggest-thesis`, request),
  createAssetNote: <T = unknown>(id: string) => call<T>('POST', `${ASSETS}/${id}/note`),

  listInvestEvents: <T = unknown>(minScore = 0) =>
    get<T>('/api/v1/investing/events', { min_score: minScore }),
  createInvestEvent: <T = unknown>(event: object) =>
    send<T>('POST', '/api/v1/investing/events', event),
  syncClsTelegraph: <T = unknown>(sources: string[] = ['cls', 'eastmoney', 'ths']) =>
    call<T>('POST', '/api/v1/investing/events/sync', { sources: sources.join(',') }),

  listInvestPlans: <T = unknown>(status = 'all') => get<T>(PLANS, { status }),
  createInvestPlan: <T = unknown>(plan: object) => send<T>('POST', PLANS, plan),
  updateInvestPlan: <T = unknown>(id: string, changes: object) =>
    send<T>('PATCH', `${PLANS}/${id}`, changes),
  deleteInvestPlan: <T = unknown>(id: string) => call<T>('DELETE', `${PLANS}/${id}`),
  archivePlanNote: <T = unknown>(id: string) => call<T>('POST', `${PLANS}/${id}/archive-note`),
};
