import { call, get, send } from '../engine-call';

// The software library, the costs ledger, the messaging channel and the toolbox.

const SOFTWARE = '/api/v1/software';
const COSTS = '/api/v1/costs';

export const servicesApi = {
  listSoftware: <T = unknown>(category = 'all') => get<T>(SOFTWARE, { category }),
  createSoftware: <T = unknown>(item: object) => send<T>('POST', SOFTWARE, item),
  updateSoftware: <T = unknown>(id: string, changes: object) =>
    send<T>('PATCH', `${SOFTWARE}/${id}`, changes),
  deleteSoftware: <T = unknown>(id: string) => call<T>('DELETE', `${SOFTWARE}/${id}`),
  createSoftwareNote: <T = unknown>(id: string) => call<T>('POST', `${SOFTWARE}/${id}/note`),
  dispatchSoftwareInstall: <T = unknown>(id: string, provider = 'antigravity') =>
    call<T>('POST', `${SOFTWARE}/${id}/dispatch-install`, { provider }),

  listCosts: <T = unknown>(category = 'all') => get<T>(COSTS, { category }),
  createCost: <T = unknown>(entry: object) => send<T>('POST', COSTS, entry),
  deleteCost: <T = unknown>(id: string) => call<T>('DELETE', `${COSTS}/${id}`),
  getCostSummary: <T = unknown>(currency = 'CNY') => get<T>(`${COSTS}/summary`, { currency }),

  getWeChatStatus: <T = unknown>() => get<T>('/api/v1/wechat/status'),
  requestWeChatQr: <T = unknown>() => call<T>('POST', '/api/v1/wechat/login/qr'),
  pollWeChatQr: <T = unknown>(qrcode: string) => get<T>('/api/v1/wechat/login/poll', { qrcode }),
  updateWeChatConfig: <T = unknown>(config: object) =>
    send<T>('PATCH', '/api/v1/wechat/config', config),
  testWeChatPush: <T = unknown>() => send<T>('POST', '/api/v1/wechat/test', {}),
  disconnectWeChat: <T = unknown>() => call<T>('POST', '/api/v1/wechat/disconnect'),

  getToolboxWeather: <T = unknown>(city: string, refresh = false) =>
    get<T>('/api/v1/toolbox/weather', { city, refresh: refresh ? true : undefined }),
  generateToolboxQrCode: <T = unknown>(request: object) =>
    send<T>('POST', '/api/v1/toolbox/qrcode', request),
  translateToolboxText: <T = unknown>(request: object) =>
    send<T>('POST', '/api/v1/toolbox/translate', request),
};
