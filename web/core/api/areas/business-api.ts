import { call, get, send } from '../engine-call';

const PROJECTS = '/api/v1/business/projects';
const CONTACTS = '/api/v1/business/contacts';

export const businessApi = {
  listBizProjects: <T = unknown>(stage = 'all') => get<T>(PROJECTS, { stage }),
  createBizProject: <T = unknown>(project: object) => send<T>('POST', PROJECTS, project),
  updateBizProject: <T = unknown>(id: string, changes: object) =>
    send<T>('PATCH', `${PROJECTS}/${id}`, changes),
  deleteBizProject: <T = unknown>(id: string) => call<T>('DELETE', `${PROJECTS}/${id}`),
  createProjectNote: <T = unknown>(id: string) => call<T>('POST', `${PROJECTS}/${id}/note`),

  listBizContacts: <T = unknown>() => get<T>(CONTACTS),
  createBizContact: <T = unknown>(contact: object) => send<T>('POST', CONTACTS, contact),
  updateBizContact: <T = unknown>(id: string, changes: object) =>
    send<T>('PATCH', `${CONTACTS}/${id}`, changes),
  markContactFollowupDone: <T = unknown>(id: string, request: object) =>
    send<T>('POST', `${CONTACTS}/${id}/followup-done`, request),
  deleteBizContact: <T = unknown>(id: string) => call<T>('DELETE', `${CONTACTS}/${id}`),
};
