import { jsonResponse, stubFetch, type RecordedRequest } from './fake-fetch';

type Route = (request: RecordedRequest) => unknown;

/**
 * Answers engine requests by "METHOD /path" (query ignored) from `routes`; a route that throws
 * answers 500 with its message as `detail`; an unknown route answers 404. Returns the requests.
 */
export function stubEngine(routes: Record<string, Route>) {
  return stubFetch((request) => {
    const path = new URL(request.url, 'http://page.test').pathname;
    const route = routes[`${request.method} ${path}`];
    if (!route) return jsonResponse({ detail: `no route ${request.method} ${path}` }, 404);
    try {
      return jsonResponse(route(request));
    } catch (error) {
      return jsonResponse({ detail: (error as Error).message }, 500);
    }
  });
}

/** The requests made to one path, in order. */
export function requestsTo(requests: RecordedRequest[], method: string, path: string) {
  return requests.filter(
    (r) => r.method === method && new URL(r.url, 'http://page.test').pathname === path,
  );
}

export const HEALTHY = {
  status: 'ok',
  version: '0.1.0',
  sqlite_status: 'ok',
  obsidian_watcher_active: true,
  obsidian_doc_count: 12,
  obsidian_app_installed: true,
  obsidian_download_url: '',
};
