// Switching into the decorative themes in chromium against the real engine: the overlay plays
// and clears itself or on a click, and the corner art appears in the theme's corners.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { enginePath, startEngine, type RunningEngine } from './support/engine';

let browser: Browser;
let engine: RunningEngine;

beforeAll(async () => {
  if (enginePath() === null) return;
  engine = await startEngine();
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await engine?.stop();
});

async function openWorkbench(): Promise<Page> {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.addInitScript((token) => {
    localStorage.setItem('quorvell_auth_token', token);
    localStorage.setItem('quorvell_locale', 'en-US');
  }, engine.token);
  await page.goto(engine.url);
  await page.getByRole('button', { name: 'Cyber Sci-Fi' }).waitFor();
  return page;
}

/** The corner images on screen, with their loaded pixel size. */
function cornerArt(page: Page) {
  return page.evaluate(() =>
    [...document.querySelectorAll<HTMLImageElement>('img[src^="/themes/"]')].map((image) => ({
      src: image.getAttribute('src'),
      size: `${image.naturalWidth}x${image.naturalHeight}`,
    })),
  );
}

describe.skipIf(enginePath() === null)('theme switch in chromium', () => {
  it('plays the sci-fi overlay, clears it by itself and shows the sci-fi corner art', async () => {
    const page = await openWorkbench();
    expect(await cornerArt(page)).toEqual([]);
    await page.getByRole('button', { name: 'Cyber Sci-Fi' }).click();
    const overlay = page.getByRole('status').filter({ hasText: 'Initializing Cyber Sci-Fi HUD...' });
    await overlay.waitFor();
    expect(await overlay.getByText('QUORVELL // QUANTUM HUD').isVisible()).toBe(true);
    await overlay.waitFor({ state: 'detached', timeout: 3000 });
    await page.waitForFunction(() =>
      [...document.querySelectorAll<HTMLImageElement>('img[src^="/themes/"]')].every((image) => image.complete),
    );
    expect(await cornerArt(page)).toEqual([
      { src: '/themes/scifi-left.jpg', size: '510x680' },
      { src: '/themes/scifi-right.jpg', size: '510x680' },
    ]);
    await page.close();
  });

  it('plays the cozy overlay with its petals until a click dismisses it', async () => {
    const page = await openWorkbench();
    await page.getByRole('button', { name: 'Cute Cozy' }).click();
    const overlay = page.getByRole('status').filter({ hasText: 'SAKURA COZY MODE' });
    await overlay.waitFor();
    expect(await overlay.locator('[data-petal]').count()).toBe(14);
    await overlay.click();
    await overlay.waitFor({ state: 'detached', timeout: 500 });
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('cozy');
    await page.close();
  });
});
