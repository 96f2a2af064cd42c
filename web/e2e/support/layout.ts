// Checks of how a page lays itself out in the browser.
import type { Page } from 'playwright-core';
import { expect } from 'vitest';

/** The page never scrolls sideways, neither as a whole nor in its main column. */
export async function expectNoSidewaysScroll(page: Page) {
  const widths = await page.evaluate(() => ({
    document: document.documentElement.scrollWidth,
    window: document.documentElement.clientWidth,
    main: document.querySelector('main')?.scrollWidth ?? 0,
    mainBox: document.querySelector('main')?.clientWidth ?? 0,
  }));
  expect(widths.document).toBeLessThanOrEqual(widths.window);
  expect(widths.main).toBeLessThanOrEqual(widths.mainBox);
}
