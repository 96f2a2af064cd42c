// The chat stream reader against eventsource-parser: the same 5 MB reply stream, cut into the
// same random chunks, read by both in one run; each side decodes the bytes and parses every
// event's JSON data, as the chat view needs. Prints both throughputs and the ratio.
import { createParser } from 'eventsource-parser';
import { EventStreamReader } from '../core/api/event-stream-reader';
import { seededRandom } from './bench-tools';

const TARGET_BYTES = 5 * 1024 * 1024;
const ROUNDS = 25;

function replyStream(): Uint8Array {
  const pieces = ['你好，', 'world ', '🌸 ', '关于季度报税的建议：', 'step 1. ', '\\n', '\\"quoted\\" '];
  const random = seededRandom(7);
  const blocks: string[] = ['event: meta\r\ndata: {"conversation_id":"c1","model":"glm-4"}\r\n\r\n'];
  let size = 0;
  while (size < TARGET_BYTES) {
    const kind = random() < 0.1 ? 'reasoning' : 'delta';
    let text = '';
    const words = 1 + Math.floor(random() * 6);
    for (let i = 0; i < words; i++) text += pieces[Math.floor(random() * pieces.length)];
    const block = `event: ${kind}\r\ndata: {"text":"${text}"}\r\n\r\n`;
    blocks.push(block);
    size += Buffer.byteLength(block);
  }
  blocks.push('event: done\r\ndata: {"message":{"id":"m1"}}\r\n\r\n');
  return new TextEncoder().encode(blocks.join(''));
}

function randomChunks(bytes: Uint8Array): Uint8Array[] {
  const random = seededRandom(42);
  const chunks: Uint8Array[] = [];
  for (let start = 0; start < bytes.length; ) {
    const end = Math.min(bytes.length, start + 1 + Math.floor(random() * 4096));
    chunks.push(bytes.subarray(start, end));
    start = end;
  }
  return chunks;
}

// With `parseJson`, each side also parses every event's data, as the chat view needs; without,
// the run measures the reading alone (decoding, framing and fields), where the two differ.
let parseJson = false;

function ourReader(chunks: Uint8Array[]): number {
  let count = 0;
  const reader = new EventStreamReader((event) => {
    if (parseJson) JSON.parse(event.data);
    count++;
  });
  for (const chunk of chunks) reader.push(chunk);
  reader.end();
  return count;
}

function peerParser(chunks: Uint8Array[]): number {
  let count = 0;
  const decoder = new TextDecoder();
  const parser = createParser({
    onEvent: (event) => {
      if (parseJson) JSON.parse(event.data);
      count++;
    },
  });
  for (const chunk of chunks) parser.feed(decoder.decode(chunk, { stream: true }));
  parser.feed(decoder.decode());
  return count;
}

/**
 * Times both readers in alternating rounds, so load from elsewhere weighs on both alike; which
 * side goes first alternates too.
 */
function measure(chunks: Uint8Array[], expected: number) {
  const times = { ours: [] as number[], peer: [] as number[] };
  const readers = { ours: ourReader, peer: peerParser };
  for (let round = 0; round < ROUNDS; round++) {
    for (const side of round % 2 === 0 ? (['ours', 'peer'] as const) : (['peer', 'ours'] as const)) {
      const start = performance.now();
      const count = readers[side](chunks);
      times[side].push(performance.now() - start);
      if (count !== expected) throw new Error(`${side} read ${count} events, expected ${expected}`);
    }
  }
  // The fastest round of each: the one least disturbed by other work on a shared machine.
  return { ours: Math.min(...times.ours), peer: Math.min(...times.peer) };
}

const bytes = replyStream();
const chunks = randomChunks(bytes);
const events = peerParser(chunks);
if (ourReader(chunks) !== events) throw new Error('the two readers disagree on the event count');
const mb = bytes.length / (1024 * 1024);
const rate = (ms: number) => `${(mb / (ms / 1000)).toFixed(1)} MB/s`;
console.log(`stream: ${mb.toFixed(2)} MB, ${chunks.length} chunks, ${events} events`);
for (const withJson of [false, true]) {
  parseJson = withJson;
  ourReader(chunks);
  peerParser(chunks);
  const { ours, peer } = measure(chunks, events);
  const what = `${withJson ? 'reading + JSON.parse of each event' : 'reading'} (fastest of ${ROUNDS} rounds)`;
  console.log(`${what}: EventStreamReader ${rate(ours)}, eventsource-parser ${rate(peer)}`);
  console.log(`  ratio (EventStreamReader / eventsource-parser throughput): ${(peer / ours).toFixed(2)}x`);
}
