// The inline script of index.html, run by jsdom while it parses the real page document.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { JSDOM, type DOMWindow } from 'jsdom';
import { describe, expect, it } from 'vitest';

const PAGE = readFileSync(join(import.meta.dirname, '../../index.html'), 'utf8')
  // The application script is not under test and cannot load here.
  .replace(/<script type="module"[^>]*><\/script>/, '');

function loadPage(seed: (window: DOMWindow) => void) {
  const dom = new JSDOM(PAGE, { url: 'http://127.0.0.1/', runScripts: 'dangerously', beforeParse: seed });
  const root = dom.window.document.documentElement;
  return {
    theme: root.getAttribute('data-theme'),
    lang: root.getAttribute('lang'),
    themeColor: dom.window.document.querySelector('meta[name="theme-color"]')?.getAttribute('content'),
  };
}

function stored(values: Record<string, string>) {
  return (window: DOMWindow) => {
    for (const [key, value] of Object.entries(values)) window.localStorage.setItem(key, value);
  };
}

describe('pre-render script', () => {
  it.each([
    [{}, { theme: 'default', lang: 'zh-CN', themeColor: '#0b0f17' }],
    [{ quorvell_theme: 'default' }, { theme: 'default', lang: 'zh-CN', themeColor: '#0b0f17' }],
    [{ quorvell_theme: 'light' }, { theme: 'light', lang: 'zh-CN', themeColor: '#f8fafc' }],
    [{ quorvell_theme: 'scifi' }, { theme: 'scifi', lang: 'zh-CN', themeColor: '#030916' }],
    [{ quorvell_theme: 'cozy', quorvell_locale: 'en-US' }, { theme: 'cozy', lang: 'en-US', themeColor: '#fff6f9' }],
    [{ quorvell_locale: 'zh-TW' }, { theme: 'default', lang: 'zh-TW', themeColor: '#0b0f17' }],
    // Values that are not exactly an id leave the document as written.
    [{ quorvell_theme: 'Cozy', quorvell_locale: 'en' }, { theme: 'default', lang: 'zh-CN', themeColor: '#0b0f17' }],
    [{ quorvell_theme: 'toString', quorvell_locale: '' }, { theme: 'default', lang: 'zh-CN', themeColor: '#0b0f17' }],
  ])('stored %j gives %j', (values, expected) => {
    expect(loadPage(stored(values))).toEqual(expected);
  });

  it('leaves the document as written when storage throws', () => {
    const page = loadPage((window) => {
      Object.defineProperty(window, 'localStorage', {
        get() {
          throw new Error('storage disabled');
        },
      });
    });
    expect(page).toEqual({ theme: 'default', lang: 'zh-CN', themeColor: '#0b0f17' });
  });
});
