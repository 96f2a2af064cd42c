import { describe, expect, it } from 'vitest';
import { LOCALES } from './locales';
import { MESSAGES } from './messages';
import { inlineText, translate } from './translate';

describe('translate', () => {
  it.each([
    ['en-US', 'shell.running', { n: 3 }, '3 Running'],
    ['zh-CN', 'shell.running', { n: 3 }, '3 运行中'],
    ['zh-TW', 'shell.waitingApproval', { n: 0 }, '0 待審批'],
    ['zh-TW', 'nav.inbox', undefined, '全域收件匣'],
    ['en-US', 'theme.cozy', undefined, 'Cute Cozy'],
    // No map holds the key: the key itself is the text.
    ['en-US', 'nav.nowhere', undefined, 'nav.nowhere'],
    // Placeholders without a value stay; unknown names change nothing.
    ['en-US', 'shell.running', undefined, '{n} Running'],
    ['en-US', 'shell.running', { m: 1 }, '{n} Running'],
  ] as const)('%s %s %j → %s', (locale, key, values, expected) => {
    expect(translate(locale, key, values)).toBe(expected);
  });

  it('replaces every occurrence of a placeholder', () => {
    const messages: Record<string, string> = MESSAGES['en-US'];
    messages['test.twice'] = '{n} of {n} ({name})';
    try {
      expect(translate('en-US', 'test.twice', { n: 2, name: 'x' })).toBe('2 of 2 (x)');
    } finally {
      delete messages['test.twice'];
    }
  });

  it('falls back to the Simplified Chinese text when a locale lacks the key', () => {
    const messages: Record<string, string> = MESSAGES['en-US'];
    const saved = messages['nav.today']!;
    delete messages['nav.today'];
    try {
      expect(translate('en-US', 'nav.today')).toBe('今日驾驶舱');
    } finally {
      messages['nav.today'] = saved;
    }
  });

  it('holds the same 123 keys in every locale, none left empty', () => {
    const reference = Object.keys(MESSAGES['zh-CN']).sort();
    expect(reference).toHaveLength(123);
    for (const { id } of LOCALES) {
      expect(Object.keys(MESSAGES[id]).sort()).toEqual(reference);
      expect(Object.values(MESSAGES[id]).filter((text) => text.trim() === '')).toEqual([]);
    }
  });
});

describe('inlineText', () => {
  it.each([
    ['zh-CN', '文件夹设置', 'Folder settings', undefined, '文件夹设置'],
    ['en-US', '文件夹设置', 'Folder settings', undefined, 'Folder settings'],
    ['zh-TW', '文件夹设置', 'Folder settings', undefined, '資料夾設定'],
    ['zh-TW', '文件夹设置', 'Folder settings', '目錄設定', '目錄設定'],
    ['zh-CN', '刷新', 'Refresh', '重新載入', '刷新'],
  ] as const)('%s (%s, %s, %s) → %s', (locale, zh, en, tw, expected) => {
    expect(inlineText(locale, zh, en, tw)).toBe(expected);
  });
});
