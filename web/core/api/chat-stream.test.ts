import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse, stubFetch } from '../testing/fake-fetch';
import { streamChatReply, type ChatStreamHandlers } from './chat-stream';
import { setAuthToken } from './connection-store';

afterEach(() => vi.unstubAllGlobals());

function streamOf(chunks: string[]): ReadableStream<Uint8Array> {
  const encoder = new TextEncoder();
  return new ReadableStream({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(encoder.encode(chunk));
      controller.close();
    },
  });
}

function recordingHandlers() {
  const calls: [string, unknown][] = [];
  const handlers: ChatStreamHandlers = {
    onMeta: (v) => calls.push(['meta', v]),
    onReasoning: (v) => calls.push(['reasoning', v]),
    onDelta: (v) => calls.push(['delta', v]),
    onDone: (v) => calls.push(['done', v]),
    onError: (v) => calls.push(['error', v]),
  };
  return { calls, handlers };
}

describe('streamChatReply', () => {
  it('posts the turn and dispatches each event to its handler', async () => {
    setAuthToken('qv_t');
    const requests = stubFetch(
      () =>
        new Response(
          streamOf([
            'event: meta\ndata: {"model":"m"}\n\nevent: reasoning\ndata: {}\n\nevent: del',
            'ta\ndata: {"text":42}\n\nevent: done\ndata: {"ok":true}\n\n',
            'event: done\ndata: {"message":{"id":"m1"}}\n\nevent: error\ndata: {}\n\n',
            'event: error\ndata: {"message":"配额已用尽"}\n\nevent: ping\ndata: {}\n\n',
          ]),
        ),
    );
    const { calls, handlers } = recordingHandlers();
    await streamChatReply('c1', { content: '你好' }, handlers);
    expect(calls).toEqual([
      ['meta', { model: 'm' }],
      ['reasoning', ''],
      ['delta', '42'],
      ['done', { id: 'm1' }],
      ['error', 'Stream error'],
      ['error', '配额已用尽'],
    ]);
    const request = requests[0]!;
    expect(request.url).toBe('/api/v1/chat/conversations/c1/stream');
    expect(request.method).toBe('POST');
    expect(request.headers.get('Accept')).toBe('text/event-stream');
    expect(request.headers.get('Content-Type')).toBe('application/json');
    expect(request.headers.get('Authorization')).toBe('Bearer qv_t');
    expect(JSON.parse(String(request.body))).toEqual({ content: '你好' });
  });

  it('skips events whose handler is missing', async () => {
    stubFetch(() => new Response(streamOf(['event: delta\ndata: {"text":"a"}\n\n'])));
    await expect(streamChatReply('c1', {}, {})).resolves.toBeUndefined();
  });

  it.each([
    ['the engine detail', () => jsonResponse({ detail: '会话不存在' }, 404), '会话不存在'],
    ['the status', () => new Response('<h1>oops</h1>', { status: 502 }), 'HTTP 502'],
    ['an empty body', () => new Response(null, { status: 200 }), 'Empty stream response'],
  ])('rejects with %s', async (_, respond, message) => {
    stubFetch(respond);
    await expect(streamChatReply('c1', {}, {})).rejects.toThrow(new Error(message));
  });

  it('rejects with the abort error when the caller aborts mid-stream', async () => {
    const controller = new AbortController();
    let push: ((text: string) => void) | undefined;
    let fail: ((reason: unknown) => void) | undefined;
    const body = new ReadableStream<Uint8Array>({
      start(stream) {
        push = (text) => stream.enqueue(new TextEncoder().encode(text));
        fail = (reason) => stream.error(reason);
      },
    });
    // As the platform's fetch does, an abort errors the body that is being read.
    vi.stubGlobal('fetch', async (_url: string, init: RequestInit) => {
      init.signal?.addEventListener('abort', () => fail?.(init.signal?.reason));
      return new Response(body);
    });
    const { calls, handlers } = recordingHandlers();
    const reply = streamChatReply('c1', {}, handlers, controller.signal);
    push?.('event: delta\ndata: {"text":"a"}\n\n');
    await vi.waitFor(() => expect(calls).toEqual([['delta', 'a']]));
    controller.abort();
    await expect(reply).rejects.toMatchObject({ name: 'AbortError' });
  });
});
