import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../testing/fake-bridge';
import { FakeWebSocket } from '../testing/fake-web-socket';
import { setAuthToken, setServerUrl } from './connection-store';
import { connectLiveEvents, type LiveEvent } from './live-events';

beforeEach(() => {
  vi.useFakeTimers();
  FakeWebSocket.install();
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  delete window.__QUORVELL_BRIDGE__;
});

function connect() {
  const events: LiveEvent[] = [];
  const statuses: boolean[] = [];
  const close = connectLiveEvents(
    (event) => events.push(event),
    (online) => statuses.push(online),
  );
  return { events, statuses, close };
}

describe('connectLiveEvents', () => {
  it('reports offline and never opens or retries without a token', () => {
    const { statuses } = connect();
    vi.advanceTimersByTime(60_000);
    expect(FakeWebSocket.opened).toHaveLength(0);
    expect(statuses).toEqual([false]);
  });

  it.each([
    ['a browser page uses its own host', false, '', 'ws://localhost:3000/api/v1/ws?token=qv%2Ba%2Fb&client=web'],
    ['the shell uses the local engine', true, '', 'ws://127.0.0.1:18790/api/v1/ws?token=qv%2Ba%2Fb&client=desktop'],
    ['the shell turns https into wss', true, 'https://nas.lan:8443/', 'wss://nas.lan:8443/api/v1/ws?token=qv%2Ba%2Fb&client=desktop'],
  ])('addresses the socket: %s', (_, inShell, serverUrl, expected) => {
    if (inShell) installFakeBridge();
    setServerUrl(serverUrl);
    setAuthToken('qv+a/b');
    connect();
    expect(FakeWebSocket.last().url).toBe(expected);
  });

  it('passes JSON events on, drops the rest, and reports status changes', () => {
    setAuthToken('qv_t');
    const { events, statuses } = connect();
    const socket = FakeWebSocket.last();
    socket.open();
    socket.receive('{"event":"todo.created","payload":{"id":"t1"}}');
    socket.receive('not json');
    socket.receive('"just a string"');
    socket.receive('{"event":"notification.dispatch","payload":{}}');
    expect(events).toEqual([
      { event: 'todo.created', payload: { id: 't1' } },
      { event: 'notification.dispatch', payload: {} },
    ]);
    expect(statuses).toEqual([true]);
  });

  it('reconnects 3,000 ms after a drop, and an error closes the socket first', () => {
    setAuthToken('qv_t');
    const { statuses } = connect();
    FakeWebSocket.last().open();
    FakeWebSocket.last().fail();
    expect(FakeWebSocket.last().closed).toBe(true);
    expect(statuses).toEqual([true, false]);
    vi.advanceTimersByTime(2_999);
    expect(FakeWebSocket.opened).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(FakeWebSocket.opened).toHaveLength(2);
    FakeWebSocket.last().close();
    vi.advanceTimersByTime(3_000);
    expect(FakeWebSocket.opened).toHaveLength(3);
  });

  it('stops retrying once the token is gone', () => {
    setAuthToken('qv_t');
    const { statuses } = connect();
    setAuthToken('');
    FakeWebSocket.last().close();
    vi.advanceTimersByTime(30_000);
    expect(FakeWebSocket.opened).toHaveLength(1);
    expect(statuses).toEqual([false, false]);
  });

  it('closes for good: a pending retry is cancelled and no new socket opens', () => {
    setAuthToken('qv_t');
    const first = connect();
    FakeWebSocket.last().close();
    first.close();
    vi.advanceTimersByTime(10_000);
    expect(FakeWebSocket.opened).toHaveLength(1);

    const second = connect();
    second.close();
    expect(FakeWebSocket.last().closed).toBe(true);
    vi.advanceTimersByTime(10_000);
    expect(FakeWebSocket.opened).toHaveLength(2);
  });
});
