import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../testing/fake-bridge';
import { jsonResponse, stubFetch } from '../testing/fake-fetch';
import { api } from './api';
import { apiRequest } from './api-request';
import { setAuthToken, setServerUrl } from './connection-store';

afterEach(() => {
  vi.unstubAllGlobals();
  delete window.__QUORVELL_BRIDGE__;
});

describe('apiRequest errors', () => {
  it.each([
    ['a JSON detail text', 404, JSON.stringify({ detail: '找不到该条目' }), '找不到该条目'],
    ['an HTML error page', 502, '<html><body>Bad Gateway</body></html>', 'HTTP 502'],
    ['an empty detail', 400, JSON.stringify({ detail: '' }), 'HTTP 400'],
    ['JSON without detail', 500, JSON.stringify({ error: 'x' }), 'HTTP 500'],
    ['a structured detail', 422, JSON.stringify({ detail: [{ loc: 'q' }] }), '[{"loc":"q"}]'],
    ['an empty body', 401, '', 'HTTP 401'],
  ])('rejects with the right message for %s', async (_, status, body, message) => {
    stubFetch(() => new Response(body, { status }));
    await expect(apiRequest('/api/v1/inbox')).rejects.toThrow(new Error(message));
  });
});

describe('apiRequest success', () => {
  it('resolves to nothing for 204 without reading a body', async () => {
    const response = new Response(null, { status: 204 });
    const json = vi.spyOn(response, 'json');
    stubFetch(() => response);
    await expect(api.deleteTodo('t1')).resolves.toBeUndefined();
    expect(json).not.toHaveBeenCalled();
  });

  it('resolves to the parsed JSON body', async () => {
    stubFetch(() => jsonResponse({ status: 'ok', version: '1.2.0' }));
    await expect(api.health()).resolves.toEqual({ status: 'ok', version: '1.2.0' });
  });
});

describe('apiRequest headers', () => {
  it('adds JSON content type and bearer token when a body and token exist', async () => {
    setAuthToken('qv_secret');
    const requests = stubFetch(() => jsonResponse({}));
    await api.createTodo({ title: 'x' });
    expect(requests[0]?.headers.get('Content-Type')).toBe('application/json');
    expect(requests[0]?.headers.get('Authorization')).toBe('Bearer qv_secret');
  });

  it('keeps a given content type and sends no auth or content type when there is none', async () => {
    const requests = stubFetch(() => jsonResponse({}));
    await apiRequest('/api/v1/x', { method: 'POST', body: 'a=1', headers: { 'Content-Type': 'text/plain' } });
    await apiRequest('/api/v1/y', { method: 'POST' });
    expect(requests[0]?.headers.get('Content-Type')).toBe('text/plain');
    expect(requests[1]?.headers.has('Content-Type')).toBe(false);
    expect(requests[1]?.headers.has('Authorization')).toBe(false);
  });

  it('reads the token afresh for every request', async () => {
    const requests = stubFetch(() => jsonResponse({}));
    setAuthToken('qv_one');
    await api.health();
    setAuthToken('qv_two');
    await api.health();
    expect(requests.map((r) => r.headers.get('Authorization'))).toEqual([
      'Bearer qv_one',
      'Bearer qv_two',
    ]);
  });
});

describe('engine base', () => {
  it.each([
    ['in a browser, the page origin', false, 'http://remote:9000', '/api/v1/health'],
    ['in the shell with no server URL, the local engine', true, '', 'http://127.0.0.1:18790/api/v1/health'],
    ['in the shell, the server URL without its slashes', true, ' https://box.lan:8443// ', 'https://box.lan:8443/api/v1/health'],
  ])('resolves paths %s', async (_, inShell, serverUrl, expected) => {
    if (inShell) installFakeBridge();
    setServerUrl(serverUrl);
    const requests = stubFetch(() => jsonResponse({}));
    await api.health();
    expect(requests[0]?.url).toBe(expected);
  });
});
