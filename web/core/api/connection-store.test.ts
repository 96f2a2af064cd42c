import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  AUTH_TOKEN_KEY,
  getAuthToken,
  getServerUrl,
  SERVER_URL_KEY,
  setAuthToken,
  setServerUrl,
} from './connection-store';

afterEach(() => vi.restoreAllMocks());

describe('stored connection values', () => {
  it.each([
    ['  qv_abc  ', 'qv_abc'],
    ['   ', null],
    ['', null],
  ])('token %j is stored as %j', (input, stored) => {
    localStorage.setItem(AUTH_TOKEN_KEY, 'qv_old');
    setAuthToken(input);
    expect(localStorage.getItem(AUTH_TOKEN_KEY)).toBe(stored);
    expect(getAuthToken()).toBe(stored ?? '');
  });

  it.each([
    [' https://a.example:8443/// ', 'https://a.example:8443'],
    ['http://a/b/', 'http://a/b'],
    ['//', null],
    ['', null],
  ])('server URL %j is stored as %j', (input, stored) => {
    localStorage.setItem(SERVER_URL_KEY, 'http://old');
    setServerUrl(input);
    expect(localStorage.getItem(SERVER_URL_KEY)).toBe(stored);
    expect(getServerUrl()).toBe(stored ?? '');
  });

  it('normalises a server URL written by another version on read', () => {
    localStorage.setItem(SERVER_URL_KEY, 'http://box:1// ');
    expect(getServerUrl()).toBe('http://box:1');
  });

  it('reads nothing and throws nothing when storage is disabled', () => {
    for (const method of ['getItem', 'setItem', 'removeItem'] as const) {
      vi.spyOn(Storage.prototype, method).mockImplementation(() => {
        throw new DOMException('denied', 'SecurityError');
      });
    }
    expect(() => setAuthToken('qv_x')).not.toThrow();
    expect(() => setServerUrl('')).not.toThrow();
    expect(getAuthToken()).toBe('');
    expect(getServerUrl()).toBe('');
  });
});
