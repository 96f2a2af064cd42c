// Test support: an in-memory engine for the agents section, answering over the stubbed fetch.
import { jsonResponse, stubFetch, type RecordedRequest } from '../../core/testing/fake-fetch';
import type { AgentDiff, AgentLogEntry, AgentProvider, AgentSession } from './agent-types';

type Body = Record<string, unknown>;
/** Answers one session call; throwing answers 409 with the error's message as `detail`. */
type Handler = (session: AgentSession, body: Body) => unknown;

export interface FakeAgentsState {
  providers: AgentProvider[];
  sessions: AgentSession[];
  logs: Record<string, AgentLogEntry[]>;
  diffs: Record<string, AgentDiff>;
  /** Replaces the default answer of a session call: "prompt", "approve", "stop", "logs", ... */
  handlers: Record<string, Handler>;
  /** Answers the providers list in place of `providers` (a pending promise holds the load). */
  listProviders?: () => unknown;
}

export const provider = (id: string, available: boolean, extra: Partial<AgentProvider> = {}): AgentProvider => ({
  provider: id,
  display_name: id === 'codex' ? 'Codex CLI' : id,
  available,
  missing_items: [],
  prerequisites: [],
  setup_steps: [],
  ...extra,
});

export const session = (id: string, status = 'idle', extra: Partial<AgentSession> = {}): AgentSession => ({
  id,
  title: `Task ${id}`,
  provider: 'codex',
  status,
  workspace_path: `/home/me/${id}`,
  ...extra,
});

export const CLEAN_DIFF: AgentDiff = { is_git_repo: true, branch: 'main', changed_files: [], unified_diff: '' };

const SESSIONS = '/api/v1/agents/sessions';

/** Installs the fake; returns its state (tests change it between steps) and the recorded requests. */
export function fakeAgentsEngine(initial: Partial<FakeAgentsState> = {}) {
  const state: FakeAgentsState = { providers: [], sessions: [], logs: {}, diffs: {}, handlers: {}, ...initial };
  let created = 0;
  const defaults: Record<string, Handler> = {
    logs: (s) => state.logs[s.id] ?? [],
    diff: (s) => state.diffs[s.id] ?? CLEAN_DIFF,
    prompt: (s) => s,
    approve: (s) => s,
    stop: (s) => s,
    commit: () => ({ output: '[main 1a2b3c4] done' }),
    'export-note': (s) => ({ rel_path: `Quorvell/Agents/${s.id}.md` }),
  };

  const answer = async (request: RecordedRequest): Promise<unknown> => {
    const path = new URL(request.url, 'http://page.test').pathname;
    const body = (request.body ? JSON.parse(String(request.body)) : {}) as Body;
    if (path === '/api/v1/agents/providers') return state.listProviders ? state.listProviders() : state.providers;
    if (path === SESSIONS && request.method === 'GET') return state.sessions;
    if (path === SESSIONS && request.method === 'POST') {
      const made = session(`new${++created}`, 'idle', body as Partial<AgentSession>);
      state.sessions = [made, ...state.sessions];
      return made;
    }
    const [id = '', action = ''] = path.slice(SESSIONS.length + 1).split('/');
    const found = state.sessions.find((s) => s.id === id);
    if (!found) throw new Error(`no session ${id}`);
    if (request.method === 'DELETE') {
      state.sessions = state.sessions.filter((s) => s !== found);
      return undefined;
    }
    const handler = state.handlers[action] ?? defaults[action];
    if (!handler) throw new Error(`no route ${request.method} ${path}`);
    return handler(found, body);
  };

  const requests = stubFetch(async (request) => {
    try {
      const value = await answer(request);
      return value === undefined ? new Response(null, { status: 204 }) : jsonResponse(value);
    } catch (error) {
      return jsonResponse({ detail: (error as Error).message }, 409);
    }
  });

  /** The JSON bodies sent to one session call, in order. */
  const bodiesTo = (id: string, action: string) =>
    requests
      .filter((r) => r.method === 'POST' && r.url.endsWith(`${SESSIONS}/${id}/${action}`))
      .map((r) => (r.body ? JSON.parse(String(r.body)) : null));

  return { state, requests, bodiesTo };
}
