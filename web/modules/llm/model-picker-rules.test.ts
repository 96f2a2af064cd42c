import { describe, expect, it } from 'vitest';
import {
  addTypedModel,
  chooseDefault,
  defaultOptions,
  filterOnline,
  keepDefaultOnly,
  selectShown,
  toggleModel,
  type ModelChoice,
} from './model-picker-rules';

const choice = (selected: string[], defaultModel: string): ModelChoice => ({ selected, defaultModel });

describe('model picker rules', () => {
  it.each([
    ['removes a selected model', toggleModel(choice(['a', 'b'], 'a'), 'b'), choice(['a'], 'a')],
    ['keeps the last selected model', toggleModel(choice(['a'], 'a'), 'a'), choice(['a'], 'a')],
    ['removing the default picks the next remaining', toggleModel(choice(['a', 'b', 'c'], 'a'), 'a'), choice(['b', 'c'], 'b')],
    ['ticking an unselected model appends it', toggleModel(choice(['a'], 'a'), 'z'), choice(['a', 'z'], 'a')],
    ['a new default goes in front', chooseDefault(choice(['a', 'b'], 'a'), 'z'), choice(['z', 'a', 'b'], 'z')],
    ['a selected default stays in place', chooseDefault(choice(['a', 'b'], 'a'), 'b'), choice(['a', 'b'], 'b')],
    ['adds the trimmed typed id', addTypedModel(choice(['a'], 'a'), '  m1 '), choice(['a', 'm1'], 'a')],
    ['a typed id already selected is not repeated', addTypedModel(choice(['a'], 'a'), 'a'), choice(['a'], 'a')],
    ['a typed id becomes the default when there is none', addTypedModel(choice([], ''), 'm1'), choice(['m1'], 'm1')],
    ['blank text adds nothing', addTypedModel(choice(['a'], 'a'), '   '), choice(['a'], 'a')],
    ['select shown keeps order', selectShown(choice(['b'], 'b'), ['a', 'b', 'c']), choice(['b', 'a', 'c'], 'b')],
    ['keep default only', keepDefaultOnly(choice(['a', 'b'], 'b')), choice(['b'], 'b')],
    ['keep default only without a default', keepDefaultOnly(choice(['a', 'b'], '')), choice([], '')],
  ])('%s', (_name, actual, expected) => {
    expect(actual).toEqual(expected);
  });

  it('offers the default, the selection and the online models once each, without blanks', () => {
    expect(defaultOptions(choice(['b', '', 'a'], 'a'), ['c', 'b', ''])).toEqual(['a', 'b', 'c']);
  });

  it.each([
    ['', ['GPT-4o', 'deepseek-chat', 'qwen3']],
    ['  GPT ', ['GPT-4o']],
    ['seek', ['deepseek-chat']],
    ['nothing', []],
  ])('filter %j shows %j', (filter, expected) => {
    expect(filterOnline(['GPT-4o', 'deepseek-chat', 'qwen3'], filter)).toEqual(expected);
  });
});
