// A reply grows at its end, and the blocks before its last finished one can no longer change: they
// are read once and kept, so each new piece costs the reading of the unfinished end only.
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
  /** Where the finished part ends, and its text. */
  end: number;
  text: string;
  /** Its blocks: full groups, which never change again, and the rest. */
  groups: readonly (readonly Block[])[];
  loose: readonly Block[];
}

const NOTHING_SETTLED: Settled = { end: 0, text: '', groups: [], loose: [] };

function settleFurther(settled: Settled, text: string, live: boolean): Settled {
  const end = settledEnd(text, settled.end);
  if (end === settled.end) return settled;
  const loose = [...settled.loose, ...parseBlocks(text.slice(settled.end, end), live)];
  const groups = [...settled.groups];
  while (loose.length >= GROUP_SIZE) groups.push(loose.splice(0, GROUP_SIZE));
  return { end, text: text.slice(0, end), groups, loose };
}

/**
 * Whether `text` begins with the finished part. Compared as a slice: on a text grown by `+=` (a
 * chain of pieces until something joins it) that measured several times faster than `startsWith`.
 */
const extendsSettled = (text: string, settled: Settled) => text.slice(0, settled.end) === settled.text;

function inGroups(blocks: Block[]): Block[][] {
  const groups: Block[][] = [];
  for (let start = 0; start < blocks.length; start += GROUP_SIZE) groups.push(blocks.slice(start, start + GROUP_SIZE));
  return groups;
}

/**
 * A reader for one text that may grow: it returns the blocks of `parseBlocks(text, live)` in
 * groups of `GROUP_SIZE`, reading again only what follows the finished part of the text it read
 * last. A text that does not extend that part is read from its start.
 */
export function createGrowingReader() {
  let last: { text: string; live: boolean; settled: Settled; groups: readonly (readonly Block[])[] } | null = null;
  return (text: string, live: boolean): readonly (readonly Block[])[] => {
    if (last && last.text === text && last.live === live) return last.groups;
    const kept = last && last.live === live && extendsSettled(text, last.settled) ? last.settled : NOTHING_SETTLED;
    const settled = settleFurther(kept, text, live);
    const open = parseBlocks(text.slice(settled.end), live);
    const groups = [...settled.groups, ...inGroups([...settled.loose, ...open])];
    last = { text, live, settled, groups };
    return groups;
  };
}
