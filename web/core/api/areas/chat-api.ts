import { call, get, send } from '../engine-call';

const BOTS = '/api/v1/chat/bots';
const CONVERSATIONS = '/api/v1/chat/conversations';

export const chatApi = {
  listChatBots: <T = unknown>() => get<T>(BOTS),
  // Bot keys are the one identifier that is percent-encoded in a path.
  updateChatBot: <T = unknown>(botKey: string, bot: object) =>
    send<T>('PUT', `${BOTS}/${encodeURIComponent(botKey)}`, bot),
  resetChatBot: <T = unknown>(botKey: string) =>
    call<T>('POST', `${BOTS}/${encodeURIComponent(botKey)}/reset`),

  listChatConversations: <T = unknown>() => get<T>(CONVERSATIONS),
  createChatConversation: <T = unknown>(conversation?: object) =>
    send<T>('POST', CONVERSATIONS, conversation ?? {}),
  updateChatConversation: <T = unknown>(id: string, changes: object) =>
    send<T>('PATCH', `${CONVERSATIONS}/${id}`, changes),
  deleteChatConversation: <T = unknown>(id: string) => call<T>('DELETE', `${CONVERSATIONS}/${id}`),
  listChatMessages: <T = unknown>(id: string) => get<T>(`${CONVERSATIONS}/${id}/messages`),
  clearChatMessages: <T = unknown>(id: string) =>
    call<T>('DELETE', `${CONVERSATIONS}/${id}/messages`),
  compactChatConversation: <T = unknown>(id: string) =>
    call<T>('POST', `${CONVERSATIONS}/${id}/compact`),
  exportChatNote: <T = unknown>(id: string) =>
    call<T>('POST', `${CONVERSATIONS}/${id}/export-note`),
};
