// Where browser tests leave pictures of what they show, for a person to judge: the folder in
// QUORVELL_SCREENSHOT_DIR, else "screenshots" in the test run's results folder; none without either.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';

export function screenshotDir(): string | null {
  if (process.env.QUORVELL_SCREENSHOT_DIR) return process.env.QUORVELL_SCREENSHOT_DIR;
  if (process.env.QUORVELL_TEST_RESULTS) return join(process.env.QUORVELL_TEST_RESULTS, 'screenshots');
  return null;
}

/** Saves the whole page as `<name>.png` when a folder is given; does nothing otherwise. */
export async function saveScreenshot(page: Page, name: string) {
  const dir = screenshotDir();
  if (!dir) return;
  await mkdir(dir, { recursive: true });
  await page.screenshot({ path: join(dir, `${name}.png`), fullPage: true });
}
