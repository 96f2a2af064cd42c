// Test support: in-memory projects and contacts answering over the stubbed fetch.
import { jsonResponse, stubFetch, type RecordedRequest } from '../../core/testing/fake-fetch';
import type { BizContact, BizProject } from './business-types';

type Body = Record<string, unknown>;

const PROJECTS = '/api/v1/business/projects';
const CONTACTS = '/api/v1/business/contacts';

export interface FakeBusinessState {
  projects: BizProject[];
  contacts: BizContact[];
  /** A detail to refuse a request with (answered 400), or nothing to let it through. */
  refuse: (method: string, path: string) => string | undefined;
}

export const project = (id: string, extra: Partial<BizProject> = {}): BizProject => ({
  id,
  title: `Project ${id}`,
  stage: 'idea',
  estimated_cost: 0,
  actual_revenue: 0,
  ...extra,
});

export const contact = (id: string, extra: Partial<BizContact> = {}): BizContact => ({ id, name: `Contact ${id}`, ...extra });

/** Installs the fake; returns its state (tests change it between steps) and the recorded requests. */
export function fakeBusinessEngine(initial: Partial<FakeBusinessState> = {}) {
  const state: FakeBusinessState = { projects: [], contacts: [], refuse: () => undefined, ...initial };
  let made = 0;

  const collection = (path: string) =>
    path.startsWith(PROJECTS)
      ? { base: PROJECTS, records: () => state.projects as unknown as Body[], store: (list: Body[]) => (state.projects = list as unknown as BizProject[]) }
      : { base: CONTACTS, records: () => state.contacts as unknown as Body[], store: (list: Body[]) => (state.contacts = list as unknown as BizContact[]) };

  const answer = (method: string, path: string, body: Body): unknown => {
    const { base, records, store } = collection(path);
    if (path === base && method === 'GET') return records();
    if (path === base && method === 'POST') {
      const record = { id: `new${++made}`, ...body };
      store([...records(), record]);
      return record;
    }
    const [id, action] = path.slice(base.length + 1).split('/');
    const found = records().find((record) => record.id === id);
    if (!found) throw new Error(`no record ${path}`);
    if (method === 'DELETE') {
      store(records().filter((record) => record !== found));
      return undefined;
    }
    if (action === 'note') {
      Object.assign(found, { obsidian_note_id: 'doc-1' });
      return { rel_path: `Business/${String(found.title)}.md`, doc_id: 'doc-1' };
    }
    if (action === 'followup-done') {
      return Object.assign(found, { next_followup_at: body.next_followup_at, last_contact_at: '2026-12-15T02:00:00+08:00' });
    }
    return Object.assign(found, body);
  };

  const requests = stubFetch((request: RecordedRequest) => {
    const path = new URL(request.url, 'http://page.test').pathname;
    const body = (request.body ? JSON.parse(String(request.body)) : {}) as Body;
    try {
      const refusal = state.refuse(request.method, path);
      if (refusal) throw new Error(refusal);
      const value = answer(request.method, path, body);
      return value === undefined ? new Response(null, { status: 204 }) : jsonResponse(value);
    } catch (error) {
      return jsonResponse({ detail: (error as Error).message }, 400);
    }
  });
  const bodies = (method: string, path: string) =>
    requests
      .filter((r) => r.method === method && new URL(r.url, 'http://page.test').pathname === path)
      .map((r) => (r.body ? (JSON.parse(String(r.body)) as Body) : {}));
  return { state, requests, bodies };
}
