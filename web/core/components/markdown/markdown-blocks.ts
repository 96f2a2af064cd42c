// The block structure of a message: fenced code, headings, tables, lists, quotes, rules and
// paragraphs. Each line is looked at a bounded number of times, so long texts parse in linear time.

export interface ListItem {
  text: string;
  /** Leading blanks divided by two: how far the item is indented. */
  depth: number;
  /** A "[ ]" or "[x]" item's state; null for an ordinary item. */
  checked: boolean | null;
}

export type Block = { source: string } & (
  | { kind: 'code'; language: string; code: string }
  | { kind: 'heading'; level: number; text: string }
  | { kind: 'table'; header: string[]; rows: string[][] }
  | { kind: 'bullets'; items: ListItem[] }
  | { kind: 'numbered'; start: number; items: ListItem[] }
  | { kind: 'quote'; lines: string[] }
  | { kind: 'rule' }
  | { kind: 'paragraph'; lines: string[] }
);

export const FENCE = '```';
const LANGUAGE_CHAR = /[A-Za-z0-9_+-]/;
const HEADING = /^(#{1,4})[ \t]+(.*)$/;
const BULLET = /^([ \t]*)[-*+][ \t]+(.*)$/;
const NUMBERED = /^([ \t]*)(\d+)\.[ \t]+(.*)$/;
const RULE = /^[ \t]*-{3,}[ \t]*$/;
const CHECKBOX = /^\[([ xX])\][ \t]+(.*)$/;

export interface FenceOpening {
  start: number;
  language: string;
  codeStart: number;
}

/** The first fence opening at or after `from`: three backticks, a language word, a line break. */
export function findFenceOpening(text: string, from: number): FenceOpening | null {
  for (let at = text.indexOf(FENCE, from); at >= 0; at = text.indexOf(FENCE, at + 1)) {
    let end = at + FENCE.length;
    while (end < text.length && LANGUAGE_CHAR.test(text[end]!)) end++;
    if (text[end] === '\n') return { start: at, language: text.slice(at + FENCE.length, end), codeStart: end + 1 };
  }
  return null;
}

function codeBlock(text: string, opening: FenceOpening, end: number): Block {
  const body = text.slice(opening.codeStart, end);
  const code = body.endsWith('\n') ? body.slice(0, -1) : body;
  return { kind: 'code', language: opening.language, code, source: text.slice(opening.start, end) };
}

/**
 * The blocks of `text`. An unclosed fence is ordinary text, except when `live` (a reply still
 * arriving), where a trailing open fence already shows as code.
 */
export function parseBlocks(text: string, live = false): Block[] {
  const blocks: Block[] = [];
  let position = 0;
  for (;;) {
    const opening = findFenceOpening(text, position);
    if (!opening) break;
    const close = text.indexOf(FENCE, opening.codeStart);
    if (close < 0 && !live) break;
    blocks.push(...textBlocks(text.slice(position, opening.start)));
    blocks.push(codeBlock(text, opening, close < 0 ? text.length : close));
    position = close < 0 ? text.length : close + FENCE.length;
  }
  blocks.push(...textBlocks(text.slice(position)));
  return blocks;
}

export const isBlank = (line: string) => line.trim() === '';
const isHeading = (line: string) => {
  const match = HEADING.exec(line);
  return match !== null && match[2]!.trim() !== '';
};
const isQuote = (line: string) => line === '>' || line.startsWith('> ');

function isTableSeparator(line: string | undefined): boolean {
  if (line === undefined) return false;
  const trimmed = line.trim();
  return trimmed.includes('|') && trimmed.includes('-') && /^[|:\- \t]+$/.test(trimmed);
}

const isTableStart = (lines: string[], i: number) => lines[i]!.includes('|') && isTableSeparator(lines[i + 1]);

/** Whether line `i` starts a block that ends a paragraph. */
function startsBlock(lines: string[], i: number): boolean {
  const line = lines[i]!;
  return (
    isHeading(line) ||
    RULE.test(line) ||
    BULLET.test(line) ||
    NUMBERED.test(line) ||
    isQuote(line) ||
    isTableStart(lines, i)
  );
}

/** The cells of a table line: one leading and one trailing "|" dropped, split, trimmed. */
function tableCells(line: string): string[] {
  let inner = line.trim();
  if (inner.startsWith('|')) inner = inner.slice(1);
  if (inner.endsWith('|')) inner = inner.slice(0, -1);
  return inner.split('|').map((cell) => cell.trim());
}

function listItem(indent: string, text: string): ListItem {
  const depth = Math.floor(indent.replace(/\t/g, '  ').length / 2);
  const box = CHECKBOX.exec(text);
  if (box) return { text: box[2]!, depth, checked: box[1] !== ' ' };
  return { text, depth, checked: null };
}

/** Reads the lines of a text run into blocks. */
function textBlocks(run: string): Block[] {
  const lines = run.split('\n');
  const blocks: Block[] = [];
  let i = 0;
  // Each reader consumes lines from `i` and returns the block; `source` is the lines it took.
  const take = (count: number) => {
    const taken = lines.slice(i, i + count);
    i += count;
    return taken;
  };
  const takeWhile = (keep: (line: string) => boolean) => {
    let end = i;
    while (end < lines.length && keep(lines[end]!)) end++;
    return take(end - i);
  };

  while (i < lines.length) {
    const line = lines[i]!;
    if (isBlank(line)) {
      i++;
      continue;
    }
    if (isHeading(line)) {
      const [, marks, text] = HEADING.exec(line)!;
      blocks.push({ kind: 'heading', level: marks!.length, text: text!.trim(), source: take(1).join('\n') });
    } else if (isTableStart(lines, i)) {
      const [head, separator] = take(2);
      const rows = takeWhile((row) => !isBlank(row) && row.includes('|'));
      const header = tableCells(head!);
      // A row shows as many cells as the header: missing ones empty, extra ones dropped.
      const cells = rows.map((row) => {
        const found = tableCells(row);
        return header.map((_, column) => found[column] ?? '');
      });
      blocks.push({ kind: 'table', header, rows: cells, source: [head, separator, ...rows].join('\n') });
    } else if (RULE.test(line)) {
      blocks.push({ kind: 'rule', source: take(1).join('\n') });
    } else if (BULLET.test(line)) {
      const taken = takeWhile((item) => BULLET.test(item) && !RULE.test(item));
      const items = taken.map((item) => {
        const [, indent, text] = BULLET.exec(item)!;
        return listItem(indent!, text!);
      });
      blocks.push({ kind: 'bullets', items, source: taken.join('\n') });
    } else if (NUMBERED.test(line)) {
      const taken = takeWhile((item) => NUMBERED.test(item));
      const items = taken.map((item) => {
        const [, indent, , text] = NUMBERED.exec(item)!;
        return listItem(indent!, text!);
      });
      const start = Number(NUMBERED.exec(taken[0]!)![2]);
      blocks.push({ kind: 'numbered', start, items, source: taken.join('\n') });
    } else if (isQuote(line)) {
      const taken = takeWhile(isQuote);
      blocks.push({ kind: 'quote', lines: taken.map((quoted) => quoted.slice(2)), source: taken.join('\n') });
    } else {
      let end = i + 1;
      while (end < lines.length && !isBlank(lines[end]!) && !startsBlock(lines, end)) end++;
      const taken = take(end - i);
      blocks.push({ kind: 'paragraph', lines: taken, source: taken.join('\n') });
    }
  }
  return blocks;
}
