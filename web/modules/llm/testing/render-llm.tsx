import type { ReactNode } from 'react';
import { renderWithProviders } from '../../../core/testing/render-app';
import type { RecordedRequest } from '../../../core/testing/fake-fetch';
import { requestsTo } from '../../../core/testing/fake-engine';

/** Renders a models-page view in English, as a user who chose English sees it. */
export function renderInEnglish(ui: ReactNode) {
  localStorage.setItem('quorvell_locale', 'en-US');
  return renderWithProviders(ui);
}

/** The JSON bodies sent to one path, in order. */
export function sentBodies(requests: RecordedRequest[], method: string, path: string) {
  return requestsTo(requests, method, path).map((request) => JSON.parse(String(request.body)) as Record<string, unknown>);
}

/** The query of each request to one path, in order. */
export function sentQueries(requests: RecordedRequest[], method: string, path: string) {
  return requestsTo(requests, method, path).map((request) =>
    Object.fromEntries(new URL(request.url, 'http://page.test').searchParams),
  );
}
