import { afterEach, describe, expect, it, vi } from 'vitest';
import { setAuthToken } from '../api/connection-store';
import { jsonResponse, stubFetch } from '../testing/fake-fetch';
import { syncUiPreferences } from './sync-ui-preferences';

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('syncUiPreferences', () => {
  it('sends nothing without a stored token', async () => {
    const requests = stubFetch(() => jsonResponse({}));
    syncUiPreferences({ ui_theme: 'cozy' });
    await new Promise((done) => setTimeout(done, 0));
    expect(requests).toEqual([]);
  });

  it('patches the engine preferences with the token', async () => {
    setAuthToken('qv_test');
    const requests = stubFetch(() => jsonResponse({ ui_locale: 'en-US' }));
    syncUiPreferences({ ui_locale: 'en-US' });
    await vi.waitFor(() => expect(requests).toHaveLength(1));
    const [request] = requests;
    expect(request!.method).toBe('PATCH');
    expect(new URL(request!.url, location.href).pathname).toBe('/api/v1/settings/preferences');
    expect(request!.headers.get('Authorization')).toBe('Bearer qv_test');
    expect(JSON.parse(String(request!.body))).toEqual({ ui_locale: 'en-US' });
  });

  it('drops a failed write-back without an unhandled rejection', async () => {
    setAuthToken('qv_test');
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    try {
      const requests = stubFetch(() => jsonResponse({ detail: 'offline' }, 503));
      syncUiPreferences({ ui_theme: 'light' });
      await vi.waitFor(() => expect(requests).toHaveLength(1));
      await new Promise((done) => setTimeout(done, 10));
      expect(unhandled).not.toHaveBeenCalled();
    } finally {
      process.off('unhandledRejection', unhandled);
    }
  });
});
