import { themeColorOf } from './themes';

/** Marks the root element with the theme and sets the browser bar colour to match. */
export function applyTheme(id: string): void {
  if (typeof document === 'undefined') return;
  document.documentElement.setAttribute('data-theme', id);
  document.querySelector('meta[name="theme-color"]')?.setAttribute('content', themeColorOf(id));
}
