import { act, render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { UiPreferences } from '../preferences/ui-preferences';
import { useLocale, type LocaleContextValue } from './locale-context';
import { LocaleProvider } from './locale-provider';

function renderLocale({ provider = true } = {}) {
  const synced: UiPreferences[] = [];
  const current: { value: LocaleContextValue | null } = { value: null };
  function Probe() {
    current.value = useLocale();
    return null;
  }
  render(
    provider ? (
      <LocaleProvider syncPreferences={(prefs) => synced.push(prefs)}>
        <Probe />
      </LocaleProvider>
    ) : (
      <Probe />
    ),
  );
  return { synced, locale: () => current.value! };
}

const rootLang = () => document.documentElement.getAttribute('lang');

describe('LocaleProvider', () => {
  it.each([
    [null, 'zh-CN'],
    ['zh-TW', 'zh-TW'],
    ['en-US', 'en-US'],
    ['en', 'zh-CN'],
    ['zh-cn', 'zh-CN'],
  ])('starts from stored %j as %s', (stored, expected) => {
    if (stored !== null) localStorage.setItem('quorvell_locale', stored);
    const { locale } = renderLocale();
    expect(locale().locale).toBe(expected);
    expect(rootLang()).toBe(expected);
  });

  it('stores a user choice, marks the document and writes it back', () => {
    const { locale, synced } = renderLocale();
    act(() => locale().setLocale('zh-TW'));
    expect(localStorage.getItem('quorvell_locale')).toBe('zh-TW');
    expect(rootLang()).toBe('zh-TW');
    expect(synced).toEqual([{ ui_locale: 'zh-TW' }]);
    expect(locale().t('nav.inbox')).toBe('全域收件匣');
    expect(locale().tx('刷新数据', 'Refresh data')).toBe('重新整理資料');
    expect(locale().tx('刷新数据', 'Refresh data', '更新資料')).toBe('更新資料');
  });

  it('adopts a locale without writing it back when sync is false', () => {
    const { locale, synced } = renderLocale();
    act(() => locale().setLocale('en-US', false));
    expect(locale().t('shell.running', { n: 3 })).toBe('3 Running');
    expect(locale().tx('设置', 'Settings')).toBe('Settings');
    expect(localStorage.getItem('quorvell_locale')).toBe('en-US');
    expect(synced).toEqual([]);
  });

  it('gives Simplified Chinese texts outside a provider', () => {
    localStorage.setItem('quorvell_locale', 'en-US');
    const { locale } = renderLocale({ provider: false });
    expect(locale().locale).toBe('zh-CN');
    expect(locale().t('shell.running', { n: 2 })).toBe('2 运行中');
    expect(locale().tx('设置', 'Settings')).toBe('设置');
  });
});
