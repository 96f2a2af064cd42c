// Test support: an in-memory engine collection (list, create, partial update, delete) answering
// over the stubbed fetch, for section tests that change records and reload them.
import { jsonResponse, stubFetch, type RecordedRequest } from './fake-fetch';

type Body = Record<string, unknown>;
type Stored = Body & { id: string };

export interface FakeCollection<T> {
  /** The stored records; tests may replace them between steps, as another device would. */
  records: T[];
  /** Every request made, in order. */
  requests: RecordedRequest[];
  /** A detail to refuse a request with (answered 400), or nothing to let it through. */
  refuse: (method: string, body: Body) => string | undefined;
  /** The JSON bodies sent with `method`, in order. */
  bodies: (method: string) => Body[];
}

/**
 * Installs a fake of the collection at `path` (e.g. "/api/v1/todos"). `routes` answer further
 * "METHOD /path" requests from their body (a promise holds the answer until it settles); throwing
 * answers 400 with the message as `detail`.
 */
export function fakeCollection<T extends { id: string }>(
  path: string,
  initial: T[] = [],
  routes: Record<string, (body: Body) => unknown> = {},
): FakeCollection<T> {
  let made = 0;
  const fake: FakeCollection<T> = {
    records: [...initial],
    requests: [],
    refuse: () => undefined,
    bodies: (method) =>
      fake.requests.filter((r) => r.method === method && r.body).map((r) => JSON.parse(String(r.body)) as Body),
  };
  const stored = () => fake.records as unknown as Stored[];

  const answer = (request: RecordedRequest): unknown => {
    const url = new URL(request.url, 'http://page.test').pathname;
    const body = (request.body ? JSON.parse(String(request.body)) : {}) as Body;
    const route = routes[`${request.method} ${url}`];
    if (route) return route(body);
    const refusal = fake.refuse(request.method, body);
    if (refusal) throw new Error(refusal);
    if (url === path && request.method === 'GET') return fake.records;
    if (url === path && request.method === 'POST') {
      const record = { id: `new${++made}`, ...body } as Stored;
      fake.records = [...stored(), record] as unknown as T[];
      return record;
    }
    const id = url.slice(path.length + 1);
    const found = stored().find((record) => record.id === id);
    if (!url.startsWith(`${path}/`) || !found) throw new Error(`no route ${request.method} ${url}`);
    if (request.method === 'DELETE') {
      fake.records = stored().filter((record) => record !== found) as unknown as T[];
      return undefined;
    }
    Object.assign(found, body);
    return found;
  };

  fake.requests = stubFetch(async (request) => {
    try {
      const value = await answer(request);
      return value === undefined ? new Response(null, { status: 204 }) : jsonResponse(value);
    } catch (error) {
      return jsonResponse({ detail: (error as Error).message }, 400);
    }
  });
  return fake;
}
