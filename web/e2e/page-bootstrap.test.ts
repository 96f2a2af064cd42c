import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { serveDist, type StaticServer } from './support/static-server';

let browser: Browser;
let server: StaticServer;

beforeAll(async () => {
  server = await serveDist();
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

describe('page bootstrap in chromium', () => {
  it('mounts the application without script errors', async () => {
    const page = await browser.newPage();
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(server.url);
    // Without an engine token a browser is asked to pair first.
    await page.getByRole('form').first().waitFor();
    expect(errors).toEqual([]);
    await page.close();
  });

  it('applies the stored theme and language before the application script runs', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await page.evaluate(() => {
      localStorage.setItem('quorvell_theme', 'cozy');
      localStorage.setItem('quorvell_locale', 'en-US');
    });
    // With the application script blocked, only the inline pre-render script can have acted.
    await page.route('**/assets/*.js', (route) => route.abort());
    await page.reload();
    const state = await page.evaluate(() => ({
      theme: document.documentElement.dataset.theme,
      lang: document.documentElement.lang,
      color: document.querySelector('meta[name="theme-color"]')?.getAttribute('content'),
      mounted: document.getElementById('root')?.childElementCount,
    }));
    expect(state).toEqual({ theme: 'cozy', lang: 'en-US', color: '#fff6f9', mounted: 0 });
    await context.close();
  });
});
