import { describe, expect, it } from 'vitest';
import { GrowingText } from './growing-text';

describe('GrowingText', () => {
  const pieces = ['', 'Hello', ', ', '世界', '', '\n', '🙂 end'];
  const whole = pieces.join('');
  const grown = pieces.reduce((text, piece) => text.extended(piece), GrowingText.empty());

  it('reads as the joined pieces from every position', () => {
    expect(grown.length).toBe(whole.length);
    expect(String(grown)).toBe(whole);
    for (let from = 0; from <= whole.length; from++) expect(grown.slice(from)).toBe(whole.slice(from));
  });

  it('stays as it was when extended, also twice the same way or two different ways', () => {
    const base = GrowingText.empty().extended('base ');
    const once = base.extended('one');
    const again = base.extended('one');
    const other = base.extended('two');
    const longer = once.extended(' more');
    expect([base, once, again, other, longer].map(String)).toEqual(['base ', 'base one', 'base one', 'base two', 'base one more']);
    expect([once.continues(base), again.continues(once), longer.continues(again), base.continues(once)]).toEqual([true, true, true, false]);
    expect(other.continues(once)).toBe(false);
  });
});
