// Incremental reader of a server-sent-event body. Bytes arrive in arbitrary chunks and are
// decoded as streaming UTF-8. The body is a series of blocks separated by blank lines (CR LF
// counts as LF); each block is trimmed, and its `event:` line names it ("message" when none)
// while its `data:` lines, each trimmed, are joined with LF. Blocks without data are skipped.
//
// The reader works line by line on the decoded text instead of normalising and re-slicing a
// buffer: it sees every byte of every chat reply, so it avoids copying them more than once.

export interface StreamEvent {
  event: string;
  data: string;
}

const CR = 13;
const DATA = [...'data:'].map((c) => c.charCodeAt(0));
const EVENT = [...'event:'].map((c) => c.charCodeAt(0));

/** Whether `text` has `prefix` (as char codes) at `at`; cheaper than `startsWith` at an offset. */
function hasPrefix(text: string, at: number, prefix: readonly number[]): boolean {
  for (let i = 0; i < prefix.length; i++) {
    if (text.charCodeAt(at + i) !== prefix[i]) return false;
  }
  return true;
}

function isBlank(code: number): boolean {
  if (code === 32 || (code >= 9 && code <= 13)) return true;
  return code > 127 && /\s/.test(String.fromCharCode(code));
}

/** `text.slice(from, to).trim()` with one copy instead of two. */
function trimmedSlice(text: string, from: number, to: number): string {
  while (from < to && isBlank(text.charCodeAt(from))) from++;
  while (to > from && isBlank(text.charCodeAt(to - 1))) to--;
  return text.slice(from, to);
}

export class EventStreamReader {
  private readonly decoder = new TextDecoder('utf-8');
  // The last line of the text so far, while its LF has not arrived.
  private partialLine = '';
  private event = 'message';
  private data: string | null = null;
  // Until the block's first non-blank character, blanks are the block's leading space.
  private atBlockStart = true;

  constructor(private readonly onEvent: (event: StreamEvent) => void) {}

  /** Takes the next chunk of the body. */
  push(chunk: Uint8Array): void {
    const piece = this.decoder.decode(chunk, { stream: true });
    if (!piece) return;
    const text = this.partialLine ? this.partialLine + piece : piece;
    let start = 0;
    for (let end = text.indexOf('\n'); end !== -1; end = text.indexOf('\n', start)) {
      this.readLine(text, start, end);
      start = end + 1;
    }
    this.partialLine = start === 0 ? text : text.slice(start);
  }

  /** Ends the body: a last block without a blank line after it is still delivered. */
  end(): void {
    const rest = this.partialLine + this.decoder.decode();
    this.partialLine = '';
    if (rest) this.readLine(rest, 0, rest.length);
    this.finishBlock();
  }

  private readLine(text: string, from: number, to: number): void {
    if (to > from && text.charCodeAt(to - 1) === CR) to--;
    if (to === from) {
      this.finishBlock();
      return;
    }
    if (this.atBlockStart) {
      while (from < to && isBlank(text.charCodeAt(from))) from++;
      if (from === to) return;
      this.atBlockStart = false;
    }
    if (hasPrefix(text, from, DATA)) {
      const value = trimmedSlice(text, from + 5, to);
      this.data = this.data === null ? value : `${this.data}\n${value}`;
    } else if (hasPrefix(text, from, EVENT)) {
      this.event = trimmedSlice(text, from + 6, to);
    }
  }

  private finishBlock(): void {
    if (this.data !== null) this.onEvent({ event: this.event, data: this.data });
    this.event = 'message';
    this.data = null;
    this.atBlockStart = true;
  }
}
