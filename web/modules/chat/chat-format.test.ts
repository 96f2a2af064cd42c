import { describe, expect, it } from 'vitest';
import { firstCharacters, matchesFilter, pinnedFirst, tokenEstimate } from './chat-format';
import { parseModelOption } from './provider-choice';

describe('chat display rules', () => {
  it.each([
    [950, '~950 tok'],
    [999, '~999 tok'],
    [1000, '~1.0k tok'],
    [12_345, '~12.3k tok'],
  ])('shows %i tokens as %s', (tokens, shown) => {
    expect(tokenEstimate(tokens)).toBe(shown);
  });

  it('cuts a title by characters, keeping an emoji whole', () => {
    const text = `${'a'.repeat(31)}😀tail`;
    expect(firstCharacters(text, 32)).toBe(`${'a'.repeat(31)}😀`);
    expect(firstCharacters('短', 32)).toBe('短');
  });

  it('puts pinned conversations first and keeps the order otherwise', () => {
    const list = [
      { id: 'a', pinned: false },
      { id: 'b', pinned: true },
      { id: 'c', pinned: false },
      { id: 'd', pinned: true },
    ];
    expect(pinnedFirst(list).map((c) => c.id)).toEqual(['b', 'd', 'a', 'c']);
  });

  it('filters by title or last preview, ignoring case', () => {
    const conversation = { title: 'Trip Plan', last_message_preview: 'Book the HOTEL' };
    expect(['trip', 'hotel', '  PLAN ', ''].map((f) => matchesFilter(conversation, f))).toEqual([true, true, true, true]);
    expect(matchesFilter(conversation, 'flight')).toBe(false);
    expect(matchesFilter({ title: 'x', last_message_preview: null }, 'y')).toBe(false);
  });

  it.each([
    ['p1::gpt-4o', { providerId: 'p1', model: 'gpt-4o' }],
    ['p1::ns::model', { providerId: 'p1', model: 'ns::model' }],
    ['p1::', null],
    ['::m', null],
    ['plain', null],
  ])('reads the model option %s', (value, parsed) => {
    expect(parseModelOption(value)).toEqual(parsed);
  });
});
