// A reply grows at its end, and the blocks before its last finished one can no longer change: they
// are read once and kept, so each new piece costs the reading of the unfinished end only.
import type { GrowingText } from './growing-text';
import { FENCE, findFenceOpening, isBlank, parseBlocks, type Block } from './markdown-blocks';

/** How many blocks a view draws as one group, so that it can pass over a finished group whole. */
export const GROUP_SIZE = 32;

/**
 * The end of the finished part of `text`, at or after `from` (0 or an earlier such end): the blocks
 * before it come out the same whatever is appended. That is right after a closed fence, or right
 * after a blank line outside any fence; everything that may still change (a fence waiting for its
 * close, a list, a table or a paragraph that may go on, a line that may become a table header) lies
 * after it. A fence opening is decided by the characters up to its line break, and every reader of
 * lines stops at a blank line, so neither looks past such an end.
 */
export function settledEnd(text: string, from: number): number {
  let runStart = from;
  for (;;) {
    const opening = findFenceOpening(text, runStart);
    const close = opening ? text.indexOf(FENCE, opening.codeStart) : -1;
    if (close < 0) return lastBlankLineEnd(text, runStart, opening ? opening.start : text.length);
    runStart = close + FENCE.length;
  }
}

/** The position after the last blank line of the text run from `start` to `end`, else `start`. */
function lastBlankLineEnd(text: string, start: number, end: number): number {
  let newline = end > start ? text.lastIndexOf('\n', end - 1) : -1;
  while (newline >= start) {
    const previous = newline > 0 ? text.lastIndexOf('\n', newline - 1) : -1;
    // The run's first line begins at the run, which may be in the middle of a line of the text.
    if (isBlank(text.slice(Math.max(start, previous + 1), newline))) return newline + 1;
    newline = previous;
  }
  return start;
}

interface Settled {
  /** Where the finished part ends. */
  end: number;
  /** Its blocks: full groups, which never change again, and the rest. */
  groups: readonly (readonly Block[])[];
  loose: readonly Block[];
}

const NOTHING_SETTLED: Settled = { end: 0, groups: [], loose: [] };

/** The finished part taken further into `tail`, the text from `settled.end` on. */
function settleFurther(settled: Settled, tail: string, live: boolean): Settled {
  const further = settledEnd(tail, 0);
  if (further === 0) return settled;
  const loose = [...settled.loose, ...parseBlocks(tail.slice(0, further), live)];
  const groups = [...settled.groups];
  while (loose.length >= GROUP_SIZE) groups.push(loose.splice(0, GROUP_SIZE));
  return { end: settled.end + further, groups, loose };
}

function inGroups(blocks: Block[]): Block[][] {
  const groups: Block[][] = [];
  for (let start = 0; start < blocks.length; start += GROUP_SIZE) groups.push(blocks.slice(start, start + GROUP_SIZE));
  return groups;
}

interface Reading {
  source: string | GrowingText;
  live: boolean;
  settled: Settled;
  groups: readonly (readonly Block[])[];
}

/**
 * Whether `source` begins with the finished part of the last reading. A string is compared as a
 * slice: on a text grown by `+=` that measured several times faster than `startsWith`.
 */
function continues(source: string | GrowingText, last: Reading): boolean {
  if (typeof source === 'string') {
    return typeof last.source === 'string' && source.slice(0, last.settled.end) === last.source.slice(0, last.settled.end);
  }
  return typeof last.source !== 'string' && source.continues(last.source);
}

/**
 * A reader for one text that may grow: it returns the blocks of `parseBlocks(text, live)` in
 * groups of `GROUP_SIZE`, reading again only what follows the finished part of the text it read
 * last. A text that does not continue that part is read from its start. A `GrowingText` is read
 * without joining what came before that part.
 */
export function createGrowingReader() {
  let last: Reading | null = null;
  return (source: string | GrowingText, live: boolean): readonly (readonly Block[])[] => {
    if (last && last.source === source && last.live === live) return last.groups;
    const kept = last && last.live === live && continues(source, last) ? last.settled : NOTHING_SETTLED;
    const tail = source.slice(kept.end);
    const settled = settleFurther(kept, tail, live);
    const open = parseBlocks(tail.slice(settled.end - kept.end), live);
    const groups = [...settled.groups, ...inGroups([...settled.loose, ...open])];
    last = { source, live, settled, groups };
    return groups;
  };
}
