// Test support: an in-memory chat engine answering over the stubbed fetch, with reply streams a
// test writes piece by piece.
import { jsonResponse, stubFetch, type RecordedRequest } from '../../core/testing/fake-fetch';
import type { ChatBot, ChatMessage, ChatProvider, Conversation } from './chat-types';

export const provider = (id: string, extra: Partial<ChatProvider> = {}): ChatProvider => ({
  id,
  name: `Provider ${id}`,
  is_enabled: true,
  is_default: false,
  default_model: `${id}-model`,
  models: [`${id}-model`],
  ...extra,
});

export const conversation = (id: string, extra: Partial<Conversation> = {}): Conversation => ({
  id,
  title: `Chat ${id}`,
  provider_id: null,
  model: null,
  system_prompt: null,
  temperature: 0.7,
  pinned: false,
  last_message_preview: '',
  message_count: 0,
  context_summary: null,
  summary_until_msg_id: null,
  estimated_context_tokens: 0,
  ...extra,
});

export const message = (id: string, role: 'user' | 'assistant', content: string, extra: Partial<ChatMessage> = {}): ChatMessage => ({
  id,
  conversation_id: 'c1',
  role,
  content,
  reasoning_content: null,
  provider_id: null,
  model: role === 'assistant' ? 'p1-model' : null,
  prompt_tokens: 0,
  completion_tokens: 0,
  latency_ms: null,
  created_at: '2026-12-14T09:00:00Z',
  ...extra,
});

export const bot = (id: string, extra: Partial<ChatBot> = {}): ChatBot => ({
  id,
  name: `Bot ${id}`,
  description: `About ${id}`,
  system_prompt: `You are ${id}.`,
  temperature: 0.5,
  starter_prompts: [],
  icon: 'graduation',
  ...extra,
});

/** A reply stream the test feeds: `event` writes one block, `end` closes it. */
export interface ReplyStream {
  body: Record<string, unknown>;
  event: (name: string, data: unknown) => void;
  end: () => void;
  aborted: () => boolean;
}

export interface FakeChatState {
  providers: ChatProvider[];
  conversations: Conversation[];
  bots: ChatBot[];
  messages: Record<string, ChatMessage[]>;
  /** Answers a stream request before any byte: a thrown error answers 409 with its message. */
  refuseStream?: (body: Record<string, unknown>) => void;
  /** Holds the providers list (a pending promise keeps the first load waiting). */
  listProviders?: () => unknown;
  /** Awaited before a conversation is created (a pending promise keeps the creation waiting). */
  beforeCreate?: () => Promise<void>;
}

type Body = Record<string, unknown>;

/** Installs the fake; returns its state, the recorded requests and the streams opened so far. */
export function fakeChatEngine(initial: Partial<FakeChatState> = {}) {
  const state: FakeChatState = { providers: [], conversations: [], bots: [], messages: {}, ...initial };
  const streams: ReplyStream[] = [];
  let created = 0;

  const openStream = (body: Body, signal: AbortSignal | null | undefined): Response => {
    const encoder = new TextEncoder();
    let controller!: ReadableStreamDefaultController<Uint8Array>;
    let aborted = false;
    const stream = new ReadableStream<Uint8Array>({ start: (c) => void (controller = c) });
    signal?.addEventListener('abort', () => {
      aborted = true;
      controller.error(new DOMException('The operation was aborted.', 'AbortError'));
    });
    streams.push({
      body,
      event: (name, data) => controller.enqueue(encoder.encode(`event: ${name}\ndata: ${JSON.stringify(data)}\n\n`)),
      end: () => controller.close(),
      aborted: () => aborted,
    });
    return new Response(stream, { headers: { 'Content-Type': 'text/event-stream' } });
  };

  const answer = async (request: RecordedRequest, signal: AbortSignal | null | undefined): Promise<Response> => {
    const path = new URL(request.url, 'http://page.test').pathname;
    const body = (request.body ? JSON.parse(String(request.body)) : {}) as Body;
    const route = `${request.method} ${path}`;
    if (route === 'GET /api/v1/llm/providers') return jsonResponse(await (state.listProviders?.() ?? state.providers));
    if (route === 'GET /api/v1/chat/bots') return jsonResponse(state.bots);
    if (route === 'GET /api/v1/chat/conversations') return jsonResponse(state.conversations);
    if (route === 'POST /api/v1/chat/conversations') {
      await state.beforeCreate?.();
      const made = conversation(`new${++created}`, body as Partial<Conversation>);
      state.conversations = [made, ...state.conversations];
      return jsonResponse(made);
    }
    if (route === 'POST /api/v1/inbox') return jsonResponse({ id: 'i1' });
    const bots = /^\/api\/v1\/chat\/bots\/([^/]+)(\/reset)?$/.exec(path);
    if (bots) {
      const found = state.bots.find((b) => b.id === decodeURIComponent(bots[1]!))!;
      const next = bots[2] ? bot(found.id) : { ...found, ...body };
      state.bots = state.bots.map((b) => (b.id === next.id ? next : b));
      return jsonResponse(next);
    }
    const match = /^\/api\/v1\/chat\/conversations\/([^/]+)(?:\/(.+))?$/.exec(path);
    const id = match?.[1] ?? '';
    const found = state.conversations.find((c) => c.id === id);
    if (!match || !found) return jsonResponse({ detail: `no route ${route}` }, 404);
    const action = match[2] ?? '';
    if (action === 'stream') {
      try {
        state.refuseStream?.(body);
      } catch (error) {
        return jsonResponse({ detail: (error as Error).message }, 409);
      }
      return openStream(body, signal);
    }
    if (action === 'messages' && request.method === 'GET') return jsonResponse(state.messages[id] ?? []);
    if (action === 'messages' && request.method === 'DELETE') return new Response(null, { status: 204 });
    if (action === '' && request.method === 'PATCH') {
      Object.assign(found, body);
      return jsonResponse({ ...found });
    }
    if (action === '' && request.method === 'DELETE') {
      state.conversations = state.conversations.filter((c) => c !== found);
      return new Response(null, { status: 204 });
    }
    return jsonResponse({ detail: `no route ${route}` }, 404);
  };

  const requests = stubFetch((request) => answer(request, request.signal));
  return { state, requests, streams };
}

/** The JSON bodies sent to `method path`, in order. */
export function sentTo(requests: RecordedRequest[], method: string, path: string): Body[] {
  return requests
    .filter((r) => r.method === method && new URL(r.url, 'http://page.test').pathname === path)
    .map((r) => (r.body ? (JSON.parse(String(r.body)) as Body) : {}));
}
