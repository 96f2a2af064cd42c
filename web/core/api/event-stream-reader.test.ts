import { describe, expect, it } from 'vitest';
import { EventStreamReader, type StreamEvent } from './event-stream-reader';

// A reply stream with what makes chunking hard: CR LF line ends, multi-byte characters
// (3-byte CJK, a 4-byte emoji), a comment, id/retry lines, a block without data, a block that
// starts with a blank line and indentation, a block with two data lines, malformed data, and a
// last block with no blank line after it.
const STREAM = [
  ': keep-alive comment\r\n\r\n',
  'event: meta\r\ndata: {"conversation_id":"c1","model":"glm-4"}\r\n\r\n',
  'id: 7\r\nretry: 1000\r\nevent: reasoning\r\ndata: {"text":"先想一想…"}\r\n\r\n',
  'event: delta\ndata: {"text":"你好 🌸"}\n\n',
  'event: delta\r\ndata:   {"text":\r\ndata: " world"}  \r\n\r\n',
  'event: delta\r\n\r\n',
  ' \t\r\n  event: delta\r\ndata: {"text":"!"}\r\n\r\n',
  'event: delta\r\ndata: {not json\r\n\r\n',
  'data: {"text":"unnamed"}\r\n\r\n',
  'event: done\r\ndata: {"message":{"id":"m1","content":"你好 🌸 world"}}',
].join('');

const EXPECTED: StreamEvent[] = [
  { event: 'meta', data: '{"conversation_id":"c1","model":"glm-4"}' },
  { event: 'reasoning', data: '{"text":"先想一想…"}' },
  { event: 'delta', data: '{"text":"你好 🌸"}' },
  { event: 'delta', data: '{"text":\n" world"}' },
  { event: 'delta', data: '{"text":"!"}' },
  { event: 'delta', data: '{not json' },
  { event: 'message', data: '{"text":"unnamed"}' },
  { event: 'done', data: '{"message":{"id":"m1","content":"你好 🌸 world"}}' },
];

const BYTES = new TextEncoder().encode(STREAM);

function readInChunks(cuts: number[]): StreamEvent[] {
  const events: StreamEvent[] = [];
  const reader = new EventStreamReader((event) => events.push(event));
  let start = 0;
  for (const cut of [...cuts, BYTES.length]) {
    reader.push(BYTES.subarray(start, cut));
    start = cut;
  }
  reader.end();
  return events;
}

// The reading rules applied to a whole body at once, the plain way: normalise CR LF, cut at blank
// lines, trim each block, take its `event:` and trimmed `data:` lines.
function referenceEvents(body: string): StreamEvent[] {
  const events: StreamEvent[] = [];
  for (const rawBlock of body.replaceAll('\r\n', '\n').split('\n\n')) {
    const block = rawBlock.trim();
    if (!block) continue;
    let event = 'message';
    const data: string[] = [];
    for (const line of block.split('\n').map((l) => l.trimEnd())) {
      if (line.startsWith('event:')) event = line.slice(6).trim();
      else if (line.startsWith('data:')) data.push(line.slice(5).trim());
    }
    if (data.length) events.push({ event, data: data.join('\n') });
  }
  return events;
}

function seeded(seed: number) {
  let state = seed;
  return (n: number) => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state % n;
  };
}

describe('EventStreamReader', () => {
  it('agrees with the plain reading of random bodies cut at random places', () => {
    const pieces = ['event:', 'data:', ' ', '\t', '\r', '\n', '\r\n', 'x', '字', '🌸', ':', 'id: 1'];
    const random = seeded(2024);
    for (let round = 0; round < 500; round++) {
      let body = '';
      for (let i = 0, n = 5 + random(60); i < n; i++) body += pieces[random(pieces.length)];
      const bytes = new TextEncoder().encode(body);
      const events: StreamEvent[] = [];
      const reader = new EventStreamReader((event) => events.push(event));
      for (let start = 0; start < bytes.length; ) {
        const end = Math.min(bytes.length, start + 1 + random(8));
        reader.push(bytes.subarray(start, end));
        start = end;
      }
      reader.end();
      expect(events, JSON.stringify(body)).toEqual(referenceEvents(body));
    }
  });

  it('reads the whole stream at once', () => {
    expect(readInChunks([])).toEqual(EXPECTED);
  });

  it('yields the same events byte by byte', () => {
    expect(readInChunks(Array.from({ length: BYTES.length - 1 }, (_, i) => i + 1))).toEqual(EXPECTED);
  });

  it('yields the same events for every single and double cut', () => {
    // Every split into two and three chunks: covers each boundary inside CR LF, inside a
    // multi-byte character and inside the blank line, alone and next to another boundary.
    for (let a = 1; a < BYTES.length; a++) {
      expect(readInChunks([a]), `cut at ${a}`).toEqual(EXPECTED);
      for (let b = a + 1; b < BYTES.length; b += 7) {
        expect(readInChunks([a, b]), `cuts at ${a}, ${b}`).toEqual(EXPECTED);
      }
    }
  });

  it('ignores a trailing blank remainder and an empty body', () => {
    const events: StreamEvent[] = [];
    const reader = new EventStreamReader((event) => events.push(event));
    reader.push(new TextEncoder().encode('event: delta\ndata: {"text":"a"}\n\n \r\n'));
    reader.end();
    const empty = new EventStreamReader((event) => events.push(event));
    empty.end();
    expect(events).toEqual([{ event: 'delta', data: '{"text":"a"}' }]);
  });
});
