// A browser profile paired with a running engine, opened at the workbench.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import type { RunningEngine } from './engine';

export const WIDE = { width: 1440, height: 900 };
export const PHONE = { width: 390, height: 844 };

export type Viewport = typeof WIDE;

/** What says the live socket is connected: a text in the wide layout, the dot on a phone. */
const LIVE_SYNC = /^(Live Sync|实时同步)$/;
export const liveSync = (page: Page, viewport: Viewport) =>
  viewport.width < 768 ? page.getByRole('img', { name: LIVE_SYNC }) : page.getByText(LIVE_SYNC);

export interface PairingOptions {
  viewport?: Viewport;
  /** A stored interface language; none leaves the page's own choice. */
  locale?: string;
  /** A stored theme id. */
  theme?: string;
}

/**
 * A fresh browser profile holding the engine token (and the stored language and theme), at the
 * workbench once its live socket is connected.
 */
export async function pairedPage(
  browser: Browser,
  engine: RunningEngine,
  { viewport = WIDE, locale = 'en-US', theme = '' }: PairingOptions = {},
): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({ viewport });
  await context.addInitScript(
    ([token, storedLocale, storedTheme]) => {
      if (!localStorage.getItem('quorvell_auth_token')) localStorage.setItem('quorvell_auth_token', token!);
      if (storedLocale && !localStorage.getItem('quorvell_locale')) localStorage.setItem('quorvell_locale', storedLocale);
      if (storedTheme && !localStorage.getItem('quorvell_theme')) localStorage.setItem('quorvell_theme', storedTheme);
    },
    [engine.token, locale, theme],
  );
  const page = await context.newPage();
  await page.goto(engine.url);
  await liveSync(page, viewport).waitFor();
  return { context, page };
}
