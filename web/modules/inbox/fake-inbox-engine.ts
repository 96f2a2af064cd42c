// Test support: an in-memory inbox answering over the stubbed fetch.
import { jsonResponse, stubFetch, type RecordedRequest } from '../../core/testing/fake-fetch';
import type { InboxItem } from './inbox-types';

type Body = Record<string, unknown>;

export interface FakeInboxState {
  items: InboxItem[];
  /** Answers a request in place of the fake's own handling; return undefined to fall through. */
  override?: (method: string, path: string, body: Body) => Promise<Response | undefined> | Response | undefined;
}

export const item = (id: string, extra: Partial<InboxItem> = {}): InboxItem => ({
  id,
  source: 'desktop_quick',
  content_type: 'text',
  raw_content: `Text of ${id}`,
  ai_summary: null,
  ai_suggested_type: null,
  status: 'pending',
  created_at: '2026-12-14T09:30:45+08:00',
  ...extra,
});

const INBOX = '/api/v1/inbox';

/** Installs the fake; returns its state (tests change it between steps) and the recorded requests. */
export function fakeInboxEngine(initial: Partial<FakeInboxState> = {}) {
  const state: FakeInboxState = { items: [], ...initial };
  let created = 0;

  const answer = (request: RecordedRequest, path: string, body: Body): unknown => {
    if (path === INBOX && request.method === 'GET') {
      const status = new URL(request.url, 'http://page.test').searchParams.get('status');
      return state.items.filter((entry) => status === 'all' || entry.status === status);
    }
    if (path === INBOX && request.method === 'POST') {
      const made = item(`new${++created}`, {
        raw_content: String(body.raw_content),
        content_type: String(body.content_type),
      });
      state.items.unshift(made);
      return made;
    }
    const [id = '', action] = path.slice(INBOX.length + 1).split('/');
    const found = state.items.find((entry) => entry.id === id);
    if (!found) return undefined;
    if (action === 'convert') {
      Object.assign(found, { status: 'processed', converted_entity_type: body.target_type, converted_entity_id: 'made1' });
      return found;
    }
    if (request.method === 'PATCH') return Object.assign(found, body);
    if (request.method === 'DELETE') {
      state.items = state.items.filter((entry) => entry !== found);
      return null;
    }
    return undefined;
  };

  const requests = stubFetch(async (request) => {
    const path = new URL(request.url, 'http://page.test').pathname;
    const body = (request.body ? JSON.parse(String(request.body)) : {}) as Body;
    const replaced = await state.override?.(request.method, path, body);
    if (replaced) return replaced;
    if (path === '/api/v1/llm/active-default') return jsonResponse({ configured: false });
    if (path === '/api/v1/llm/feature-routing') return jsonResponse([]);
    const result = answer(request, path, body);
    if (result === undefined) return jsonResponse({ detail: `no route ${request.method} ${path}` }, 404);
    return result === null ? new Response(null, { status: 204 }) : jsonResponse(result);
  });
  return { state, requests };
}

/** The JSON bodies sent to the inbox with `method` on paths ending in `suffix`. */
export function sentBodies(requests: RecordedRequest[], method: string, suffix: string) {
  return requests
    .filter((r) => r.method === method && new URL(r.url, 'http://page.test').pathname.endsWith(suffix))
    .map((r) => JSON.parse(String(r.body)) as Body);
}
