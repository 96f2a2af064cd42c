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

/** Whether the line at `at` starts with "data:"; unrolled, as it runs for every line. */
function isDataLine(text: string, at: number): boolean {
  return (
    text.charCodeAt(at) === 100 &&
    text.charCodeAt(at + 1) === 97 &&
    text.charCodeAt(at + 2) === 116 &&
    text.charCodeAt(at + 3) === 97 &&
    text.charCodeAt(at + 4) === 58
  );
}

/** Whether the line at `at` starts with "event:". */
function isEventLine(text: string, at: number): boolean {
  return (
    text.charCodeAt(at) === 101 &&
    text.charCodeAt(at + 1) === 118 &&
    text.charCodeAt(at + 2) === 101 &&
    text.charCodeAt(at + 3) === 110 &&
    text.charCodeAt(at + 4) === 116 &&
    text.charCodeAt(at + 5) === 58
  );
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
    const text = this.decoder.decode(chunk, { stream: true });
    let end = text.indexOf('\n');
    if (end === -1) {
      this.partialLine += text;
      return;
    }
    let start = 0;
    // Only the line that straddles the chunk boundary is joined; the rest of the chunk is read
    // where it lies, so no chunk is copied into a combined buffer.
    if (this.partialLine) {
      const line = this.partialLine + text.slice(0, end);
      this.partialLine = '';
      this.readLine(line, 0, line.length);
      start = end + 1;
      end = text.indexOf('\n', start);
    }
    for (; end !== -1; end = text.indexOf('\n', start)) {
      this.readLine(text, start, end);
      start = end + 1;
    }
    this.partialLine = text.slice(start);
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
    if (isDataLine(text, from)) {
      const value = trimmedSlice(text, from + 5, to);
      this.data = this.data === null ? value : `${this.data}\n${value}`;
    } else if (isEventLine(text, from)) {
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
