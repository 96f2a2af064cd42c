// Inline forms of a message line: code chips, bold, strike-through, emphasis, images and links.
// Every form finds its closing mark through tables of "next occurrence", so a line is read in
// time proportional to its length, whatever runs of brackets, stars or backticks it holds.

export type Inline =
  | { kind: 'text'; text: string }
  | { kind: 'code'; text: string }
  | { kind: 'bold' | 'strike' | 'em'; children: Inline[] }
  | { kind: 'image'; alt: string; url: string }
  | { kind: 'link'; text: string; url: string };

/**
 * The address when `raw` is an absolute http or https address, else null. Blanks before the
 * scheme, other schemes (`javascript:`, `data:`, ...) and addresses `URL` cannot parse give null.
 */
export function webAddress(raw: string): string | null {
  if (!/^https?:\/\//i.test(raw)) return null;
  try {
    const url = new URL(raw);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

/** next[i] = the first index j >= i where `at(j)` holds, or the line's length when none does. */
function nextWhere(length: number, at: (index: number) => boolean): Int32Array {
  const next = new Int32Array(length + 1);
  next[length] = length;
  for (let i = length - 1; i >= 0; i--) next[i] = at(i) ? i : next[i + 1]!;
  return next;
}

class LineReader {
  private readonly tick: Int32Array;
  private readonly star: Int32Array;
  private readonly doubleStar: Int32Array;
  private readonly doubleTilde: Int32Array;
  private readonly closeBracket: Int32Array;
  private readonly closeParen: Int32Array;
  private readonly notStar: Int32Array;
  private readonly notTilde: Int32Array;

  constructor(private readonly line: string) {
    const n = line.length;
    const is = (char: string) => (i: number) => line[i] === char;
    const isPair = (char: string) => (i: number) => line[i] === char && line[i + 1] === char;
    this.tick = nextWhere(n, is('`'));
    this.star = nextWhere(n, is('*'));
    this.doubleStar = nextWhere(n, isPair('*'));
    this.doubleTilde = nextWhere(n, isPair('~'));
    this.closeBracket = nextWhere(n, is(']'));
    this.closeParen = nextWhere(n, is(')'));
    this.notStar = nextWhere(n, (i) => line[i] !== '*');
    this.notTilde = nextWhere(n, (i) => line[i] !== '~');
  }

  /** Whether `start..end` holds a character other than the form's own mark. */
  private holdsText(start: number, end: number, mark: string): boolean {
    return this.find(mark === '*' ? this.notStar : this.notTilde, start, end) >= 0;
  }

  /** The next index from `from` in `table` that lies before `end`, else -1. */
  private find(table: Int32Array, from: number, end: number): number {
    if (from >= end) return -1;
    const found = table[from]!;
    return found < end ? found : -1;
  }

  /** The forms between `start` and `end`, text in between kept as it is. */
  read(start: number, end: number): Inline[] {
    const out: Inline[] = [];
    let textStart = start;
    let i = start;
    while (i < end) {
      const match = this.formAt(i, end);
      if (!match) {
        i++;
        continue;
      }
      if (textStart < i) out.push({ kind: 'text', text: this.line.slice(textStart, i) });
      out.push(match.node);
      i = match.next;
      textStart = i;
    }
    if (textStart < end) out.push({ kind: 'text', text: this.line.slice(textStart, end) });
    return out;
  }

  /** The first form that matches at `i`, in the order code, bold, strike, emphasis, image, link. */
  private formAt(i: number, end: number): { node: Inline; next: number } | null {
    const line = this.line;
    switch (line[i]) {
      case '`': {
        const close = this.find(this.tick, i + 1, end);
        if (close > i + 1) return { node: { kind: 'code', text: line.slice(i + 1, close) }, next: close + 1 };
        return null;
      }
      case '*':
        return this.wrapped(i, end, 'bold') ?? this.emphasis(i, end);
      case '~':
        return this.wrapped(i, end, 'strike');
      case '!':
        if (line[i + 1] !== '[') return null;
        return this.bracketed(i + 1, end, (alt, url) => ({ kind: 'image', alt, url }));
      case '[':
        return this.bracketed(i, end, (text, url) => ({ kind: 'link', text, url }));
      default:
        return null;
    }
  }

  /** `**text**` or `~~text~~`; a run of marks alone is text, not a form around marks. */
  private wrapped(i: number, end: number, kind: 'bold' | 'strike') {
    const mark = kind === 'bold' ? '*' : '~';
    if (this.line[i + 1] !== mark) return null;
    const close = this.find(kind === 'bold' ? this.doubleStar : this.doubleTilde, i + 3, end - 1);
    if (close < 0 || !this.holdsText(i + 2, close, mark)) return null;
    return { node: { kind, children: this.read(i + 2, close) } as Inline, next: close + 2 };
  }

  /** `*text*` with at least one character other than "*" inside. */
  private emphasis(i: number, end: number) {
    const close = this.find(this.star, i + 2, end);
    if (close < 0 || !this.holdsText(i + 1, close, '*')) return null;
    return { node: { kind: 'em', children: this.read(i + 1, close) } as Inline, next: close + 1 };
  }

  /** `[label](address)` starting at the bracket `open`; only web addresses make a form. */
  private bracketed(open: number, end: number, make: (label: string, url: string) => Inline) {
    const closeLabel = this.find(this.closeBracket, open + 1, end);
    if (closeLabel < 0 || this.line[closeLabel + 1] !== '(') return null;
    const closeUrl = this.find(this.closeParen, closeLabel + 2, end);
    if (closeUrl < 0) return null;
    const url = webAddress(this.line.slice(closeLabel + 2, closeUrl));
    if (!url) return null;
    return { node: make(this.line.slice(open + 1, closeLabel), url), next: closeUrl + 1 };
  }
}

/** The inline forms of one line, left to right, the first matching form winning at each place. */
export function parseInline(line: string): Inline[] {
  return new LineReader(line).read(0, line.length);
}
