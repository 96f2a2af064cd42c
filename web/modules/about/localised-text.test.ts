import { describe, expect, it } from 'vitest';
import type { LocaleId } from '../../core/locale/locales';
import { pickLocalised } from './localised-text';

describe('pickLocalised', () => {
  const all = { 'zh-CN': '简', 'zh-TW': '繁', 'en-US': 'en' };
  it.each<[string, unknown, LocaleId, string]>([
    ['a plain string unchanged', 'plain', 'en-US', 'plain'],
    ['the current locale', all, 'zh-TW', '繁'],
    ['Simplified Chinese when the locale is missing', { 'zh-CN': '简', 'en-US': 'en' }, 'zh-TW', '简'],
    ['English when only English is given', { 'en-US': 'en' }, 'zh-TW', 'en'],
    ['the first entry when neither is given', { ja: 'にほん', ko: '한국' }, 'en-US', 'にほん'],
    ['empty for an empty object', {}, 'zh-CN', ''],
    ['empty for nothing', undefined, 'zh-CN', ''],
    ['empty for a number', 42, 'zh-CN', ''],
    ['skips entries that are not text', { 'zh-TW': 7, 'zh-CN': '简' }, 'zh-TW', '简'],
  ])('gives %s', (_case, text, locale, expected) => {
    expect(pickLocalised(text, locale)).toBe(expected);
  });
});
