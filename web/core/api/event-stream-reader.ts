// Incremental reader of a server-sent-event body. Bytes arrive in arbitrary chunks; the reader
// decodes them as streaming UTF-8, normalises CR LF to LF and cuts the text into blocks at each
// blank line, handing every complete block's event name and data to `onEvent`.

export interface StreamEvent {
  /** The `event:` name, "message" when the block names none. */
  event: string;
  /** The block's `data:` lines, each trimmed, joined with LF. */
  data: string;
}

/** Parses one block; null when it carries no data line. */
export function parseEventBlock(block: string): StreamEvent | null {
  let event = 'message';
  let data: string[] | null = null;
  for (const rawLine of block.split('\n')) {
    const line = rawLine.trimEnd();
    if (line.startsWith('event:')) event = line.slice(6).trim();
    else if (line.startsWith('data:')) (data ??= []).push(line.slice(5).trim());
  }
  return data ? { event, data: data.join('\n') } : null;
}

export class EventStreamReader {
  private readonly decoder = new TextDecoder('utf-8');
  private buffer = '';
  // Where the next search for a blank line starts: text before it was already searched.
  private searchFrom = 0;
  // A CR at the end of a piece may be the first half of a CR LF split across two chunks.
  private pendingCr = false;

  constructor(private readonly onEvent: (event: StreamEvent) => void) {}

  /** Takes the next chunk of the body. */
  push(chunk: Uint8Array): void {
    this.append(this.decoder.decode(chunk, { stream: true }));
  }

  /** Ends the body: flushes the decoder and handles a non-blank remainder as a last block. */
  end(): void {
    this.append(this.decoder.decode());
    if (this.pendingCr) this.buffer += '\r';
    this.pendingCr = false;
    this.emit(this.buffer);
    this.buffer = '';
    this.searchFrom = 0;
  }

  private append(piece: string): void {
    if (!piece) return;
    let text = this.pendingCr ? `\r${piece}` : piece;
    this.pendingCr = text.endsWith('\r');
    if (this.pendingCr) text = text.slice(0, -1);
    this.buffer += text.includes('\r\n') ? text.replaceAll('\r\n', '\n') : text;
    this.cutBlocks();
  }

  private cutBlocks(): void {
    let start = 0;
    let end = this.buffer.indexOf('\n\n', this.searchFrom);
    while (end !== -1) {
      this.emit(this.buffer.slice(start, end));
      start = end + 2;
      end = this.buffer.indexOf('\n\n', start);
    }
    if (start > 0) this.buffer = this.buffer.slice(start);
    // The last character may be the first LF of a blank line still to come.
    this.searchFrom = Math.max(0, this.buffer.length - 1);
  }

  private emit(block: string): void {
    const trimmed = block.trim();
    if (!trimmed) return;
    const event = parseEventBlock(trimmed);
    if (event) this.onEvent(event);
  }
}
