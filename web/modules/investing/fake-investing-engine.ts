// Test support: an in-memory investing area answering over the stubbed fetch.
import { jsonResponse, stubFetch, type RecordedRequest } from '../../core/testing/fake-fetch';
import type { InvestAsset, InvestEvent, LiveQuote, SymbolMatch, SyncAnswer, ThesisSuggestion, TradePlan } from './investing-types';

type Body = Record<string, unknown>;
type Answer = Response | undefined;

export interface FakeInvestingState {
  assets: InvestAsset[];
  events: InvestEvent[];
  plans: TradePlan[];
  quotes: LiveQuote[];
  matches: SymbolMatch[];
  suggestion: ThesisSuggestion;
  sync: SyncAnswer;
  profile: Body;
  /** Answers a request in place of the fake (a promise holds it back); undefined falls through. */
  override?: (method: string, path: string, query: URLSearchParams, body: Body) => Promise<Answer> | Answer;
}

export const asset = (id: string, extra: Partial<InvestAsset> = {}): InvestAsset => ({
  id,
  market: 'CN_A',
  symbol: '600519',
  name: `Asset ${id}`,
  group_type: 'holding',
  sector_tags: [],
  core_thesis: null,
  obsidian_note_id: null,
  ...extra,
});

export const investEvent = (id: string, extra: Partial<InvestEvent> = {}): InvestEvent => ({
  id,
  title: `Headline ${id}`,
  content: `Body of ${id}`,
  source: 'cls_telegraph',
  sentiment: 'neutral',
  relevance_score: 50,
  published_at: '2026-12-14T09:30:00+08:00',
  ai_impact_analysis: null,
  ...extra,
});

export const plan = (id: string, extra: Partial<TradePlan> = {}): TradePlan => ({
  id,
  asset_id: 'a1',
  asset_name: '贵州茅台',
  asset_symbol: '600519',
  direction: 'buy',
  status: 'planned',
  entry_logic: `Logic of ${id}`,
  catalyst: null,
  stop_loss_rule: null,
  target_rule: null,
  review_due_at: null,
  review_note: null,
  ...extra,
});

const BASE = '/api/v1/investing';

/** Installs the fake; returns its state (tests change it between steps) and the recorded requests. */
export function fakeInvestingEngine(initial: Partial<FakeInvestingState> = {}) {
  const state: FakeInvestingState = {
    assets: [],
    events: [],
    plans: [],
    quotes: [],
    matches: [],
    suggestion: { core_thesis: '高端白酒龙头', suggested_tags: ['白酒'], generated_by_llm: false, model_used: null },
    sync: { fetched: 0, created: 0, high_relevance: 0 },
    profile: {},
    ...structuredClone(initial),
    override: initial.override,
  };
  let made = 0;

  const collection = <T extends { id: string }>(list: T[], rest: string, method: string, body: Body, create: () => T) => {
    if (!rest && method === 'GET') return list;
    if (!rest && method === 'POST') {
      const record = create();
      list.push(record);
      return record;
    }
    const found = list.find((record) => record.id === rest);
    if (!found) return undefined;
    if (method === 'PATCH') return Object.assign(found, body);
    if (method === 'DELETE') {
      list.splice(list.indexOf(found), 1);
      return null;
    }
    return undefined;
  };

  const answer = (method: string, path: string, query: URLSearchParams, body: Body): unknown => {
    const route = path.slice(BASE.length + 1);
    if (route === 'quotes') return state.quotes;
    if (route === 'search') return state.matches;
    if (route === 'assets/suggest-thesis') return state.suggestion;
    if (route === 'events/sync') return state.sync;
    if (route === 'events' && method === 'GET') {
      const minimum = Number(query.get('min_score') ?? 0);
      return state.events.filter((event) => event.relevance_score >= minimum);
    }
    if (route === 'events') {
      const event = investEvent(`e${++made}`, { ...body, source: 'manual', relevance_score: 80 } as Partial<InvestEvent>);
      state.events.unshift(event);
      return event;
    }
    const profile = /^assets\/([^/]+)\/profile$/.exec(route);
    if (profile) return state.profile;
    const note = /^assets\/([^/]+)\/note$/.exec(route);
    if (note) {
      const found = state.assets.find((entry) => entry.id === note[1]);
      if (found) found.obsidian_note_id = `Investing/Assets/${found.symbol}.md`;
      return { rel_path: `Investing/Assets/${found?.symbol}.md` };
    }
    const archive = /^plans\/([^/]+)\/archive-note$/.exec(route);
    if (archive) return { rel_path: `Investing/Plans/${archive[1]}.md` };
    if (route.startsWith('assets')) {
      return collection(state.assets, route.slice('assets/'.length), method, body, () => asset(`a${++made}`, body as Partial<InvestAsset>));
    }
    if (route.startsWith('plans')) {
      return collection(state.plans, route.slice('plans/'.length), method, body, () => plan(`p${++made}`, body as Partial<TradePlan>));
    }
    return undefined;
  };

  const requests = stubFetch(async (request) => {
    const url = new URL(request.url, 'http://page.test');
    const body = (request.body ? JSON.parse(String(request.body)) : {}) as Body;
    const replaced = await state.override?.(request.method, url.pathname, url.searchParams, body);
    if (replaced) return replaced;
    if (url.pathname === '/api/v1/llm/active-default') return jsonResponse({ configured: false });
    if (url.pathname === '/api/v1/llm/feature-routing') return jsonResponse([]);
    const result = url.pathname.startsWith(BASE) ? answer(request.method, url.pathname, url.searchParams, body) : undefined;
    if (result === undefined) return jsonResponse({ detail: `no route ${request.method} ${url.pathname}` }, 404);
    return result === null ? new Response(null, { status: 204 }) : jsonResponse(result);
  });
  return { state, requests };
}

/** The requests made to a path under the investing area ("quotes", "assets"), in order. */
export function requestsTo(requests: RecordedRequest[], method: string, route: string) {
  return requests.filter((r) => r.method === method && new URL(r.url, 'http://page.test').pathname === `${BASE}/${route}`);
}

/** The JSON bodies sent with `method` to `route`, in order. */
export const bodiesTo = (requests: RecordedRequest[], method: string, route: string) =>
  requestsTo(requests, method, route).map((r) => JSON.parse(String(r.body)) as Body);

/** A promise and the function that settles it, to hold an answer back. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => {
    resolve = done;
  });
  return { promise, resolve };
}
