import { describe, expect, it } from 'vitest';
import { createGrowingReader, settledEnd } from './growing-blocks';
import { GROWING_DOCUMENTS } from './growing-fixtures';
import { GrowingText } from './growing-text';
import { parseBlocks } from './markdown-blocks';

const flat = (groups: readonly (readonly unknown[])[]) => groups.flat();

describe('reading a growing text', () => {
  it.each(GROWING_DOCUMENTS)('%s: every way of growing reads as the whole text', (_, text) => {
    // The text as a string, or in pieces as the live reply keeps it.
    const forms = [(end: number) => text.slice(0, end), (end: number) => GrowingText.empty().extended(text.slice(0, end))];
    for (const live of [true, false]) {
      const oneByOne = createGrowingReader();
      const inPieces = createGrowingReader();
      let pieces = GrowingText.empty();
      for (let end = 1; end <= text.length; end++) {
        pieces = pieces.extended(text[end - 1]!);
        const whole = parseBlocks(text.slice(0, end), live);
        expect(flat(oneByOne(text.slice(0, end), live))).toEqual(whole);
        expect(flat(inPieces(pieces, live))).toEqual(whole);
      }
      for (let split = 1; split < text.length; split++) {
        for (const form of forms) {
          const inTwo = createGrowingReader();
          const first = form(split);
          inTwo(first, live);
          const second = typeof first === 'string' ? text : first.extended(text.slice(split));
          expect(flat(inTwo(second, live))).toEqual(parseBlocks(text, live));
        }
      }
    }
  });

  it('reads a text that is not a continuation from its start', () => {
    const read = createGrowingReader();
    read('# One\n\nfirst\n\nsecond', true);
    expect(flat(read('# Two\n\nother', true))).toEqual(parseBlocks('# Two\n\nother', true));
    read('```js\nx\n```\n\nclosed', true);
    expect(flat(read('```js\nx', true))).toEqual(parseBlocks('```js\nx', true));
    const start = GrowingText.empty().extended('# One\n\n');
    read(start.extended('first\n\n'), true);
    expect(flat(read(start.extended('- item\n\n'), true))).toEqual(parseBlocks('# One\n\n- item\n\n', true));
    expect(flat(read(GrowingText.empty().extended('new'), true))).toEqual(parseBlocks('new', true));
  });

  it('keeps finished groups as the same arrays while the text grows', () => {
    const read = createGrowingReader();
    const paragraphs = Array.from({ length: 70 }, (_, i) => `p${i}`).join('\n\n');
    const before = read(paragraphs, true);
    const after = read(`${paragraphs} more`, true);
    expect(after.slice(0, 2)).toEqual(before.slice(0, 2));
    expect(after[0]).toBe(before[0]);
    expect(after[1]).toBe(before[1]);
    expect(after.map((group) => group.length)).toEqual([32, 32, 6]);
  });
});

describe('where the finished part of a text ends', () => {
  it.each<[string, string, number]>([
    ['after the last blank line', 'a\n\nb\n\nc', 6],
    ['a blank line of spaces counts', 'a\n \t\nb', 5],
    ['nothing finished without a blank line', '- a\n- b\nc', 0],
    ['right after a closed fence', 'x\n```js\ny\n```z', 13],
    ['before a fence still open', 'p\n\n```js\nx\n\ny', 3],
    ['an opening not yet followed by its line break is text', 'p\n\n```js', 3],
    ['a blank run line right after a closed fence', '```\ny\n```  \nz', 12],
  ])('%s', (_, text, end) => {
    expect(settledEnd(text, 0)).toBe(end);
  });
});
