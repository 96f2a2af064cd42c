import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { serveDist, type StaticServer } from './support/static-server';

let browser: Browser;
let server: StaticServer;
let page: Page;

beforeAll(async () => {
  server = await serveDist();
  browser = await launchChromium();
  page = await browser.newPage();
  await page.goto(server.url);
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function bodyColorsIn(theme: string) {
  await page.evaluate((id) => localStorage.setItem('quorvell_theme', id), theme);
  await page.reload();
  await page.locator('#root > *').first().waitFor();
  return page.evaluate(() => {
    const style = getComputedStyle(document.body);
    return { background: style.backgroundColor, text: style.color, scheme: getComputedStyle(document.documentElement).colorScheme };
  });
}

describe('theme palettes in chromium', () => {
  it.each([
    ['default', 'oklch(0.129 0.042 264.695)', 'oklch(0.968 0.007 247.896)', 'dark'],
    ['light', 'rgb(248, 250, 252)', 'rgb(15, 23, 42)', 'light'],
    ['scifi', 'rgb(3, 9, 22)', 'rgb(237, 247, 255)', 'dark'],
    ['cozy', 'rgb(255, 246, 249)', 'rgb(48, 26, 38)', 'light'],
  ])('%s remaps the slate ramp of the page body', async (theme, background, text, scheme) => {
    expect(await bodyColorsIn(theme)).toEqual({ background, text, scheme });
  });
});
