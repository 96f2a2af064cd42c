// The workbench frame in chromium against the real engine: what a person does on first open,
// when switching look and language, searching, capturing, receiving a notification and on a phone.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { hueOf } from './support/colour';
import { enginePath, startEngine, type RunningEngine } from './support/engine';
import { liveSync, pairedPage as pairWithEngine, PHONE, WIDE } from './support/paired-page';

let browser: Browser;
let engine: RunningEngine;

beforeAll(async () => {
  engine = await startEngine();
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await engine?.stop();
});

interface TestPushAnswer {
  channels: Record<'desktop_ws' | 'wechat' | 'bark', { detail: string }>;
}

/** A fresh browser profile holding the engine token and, optionally, a stored locale. */
const pairedPage = (viewport = WIDE, locale = 'en-US') => pairWithEngine(browser, engine, { viewport, locale });

describe.skipIf(enginePath() === null)('workbench frame against the engine', () => {
  it('pairs from a ?token= link, connects and drops the token from the address', async () => {
    const context = await browser.newContext({ viewport: WIDE });
    const page = await context.newPage();
    await page.goto(`${engine.url}/?token=${encodeURIComponent(engine.token)}&tab=x#top`);
    await page.getByRole('img', { name: 'Daemon Online' }).waitFor();
    await page.getByText('实时同步').waitFor();
    expect(new URL(page.url()).search).toBe('?tab=x');
    expect(new URL(page.url()).hash).toBe('#top');
    expect(await page.evaluate(() => localStorage.getItem('quorvell_auth_token'))).toBe(engine.token);
    await context.close();
  });

  it('keeps the chosen theme and language across a reload without a flash of the default', async () => {
    const { context, page } = await pairedPage(WIDE, '');
    await page.getByRole('button', { name: 'English' }).click();
    await page.getByRole('button', { name: 'Clean White' }).click();
    await context.addInitScript(() => {
      requestAnimationFrame(() => {
        (window as unknown as { firstFrameTheme: string }).firstFrameTheme =
          document.documentElement.dataset.theme ?? '';
      });
    });
    await page.reload();
    await liveSync(page, WIDE).waitFor();
    const state = await page.evaluate(() => ({
      firstFrame: (window as unknown as { firstFrameTheme: string }).firstFrameTheme,
      theme: document.documentElement.dataset.theme,
      lang: document.documentElement.lang,
    }));
    expect(state).toEqual({ firstFrame: 'light', theme: 'light', lang: 'en-US' });
    expect(await page.getByRole('button', { name: 'Clean White' }).getAttribute('aria-pressed')).toBe('true');
    const stored = await engine.request<{ ui_locale?: string; ui_theme?: string }>('GET', '/api/v1/settings');
    expect(stored).toMatchObject({ ui_locale: 'en-US', ui_theme: 'light' });
    await context.close();
  });

  it('finds a captured inbox item from the command palette and opens the inbox', async () => {
    await engine.request('POST', '/api/v1/inbox', {
      source: 'desktop_quick',
      content_type: 'text',
      raw_content: 'Renew passport zebrafinch',
      auto_triage: false,
      async_triage: false,
    });
    const { context, page } = await pairedPage();
    await page.keyboard.press('Control+K');
    await page.getByRole('dialog', { name: 'Command Search' }).waitFor();
    await page.keyboard.type('zebrafinch');
    const group = page.getByRole('region', { name: 'Inbox' });
    await group.getByRole('button', { name: /zebrafinch/ }).click();
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    expect(await page.getByRole('button', { name: 'Global Inbox' }).getAttribute('aria-current')).toBe('page');
    await context.close();
  });

  it('files an inbox item from the quick-capture page', async () => {
    const { context, page } = await pairedPage();
    await page.goto(`${engine.url}/quick-capture`);
    const input = page.getByRole('textbox', { name: 'Quick capture' });
    await input.fill('HTTPS://EXAMPLE.COM/KINGFISHER');
    await input.press('Enter');
    await page.getByText('Captured instantly to Inbox').waitFor();
    expect(await page.getByRole('navigation').count()).toBe(0);
    const items = await engine.request<{ raw_content: string; content_type: string; source: string }[]>(
      'GET',
      '/api/v1/inbox?status=all',
    );
    expect(items.find((item) => item.raw_content === 'HTTPS://EXAMPLE.COM/KINGFISHER')).toMatchObject({
      content_type: 'url',
      source: 'desktop_quick',
    });
    await context.close();
  });

  it('shows a toast for a notification the engine pushes', async () => {
    const { context, page } = await pairedPage();
    const message = { title: 'Quorvell 测试提醒', body: 'kingfisher channel check', severity: 'normal' };
    // The page's socket counts once the engine has joined it to its audience, which it does
    // just after the handshake: push until the engine says it reached a live client.
    let reached = '';
    for (let attempt = 0; attempt < 50 && !reached.startsWith('已发送到'); attempt++) {
      if (attempt > 0) await new Promise((done) => setTimeout(done, 100));
      const answer = await engine.request<TestPushAnswer>('POST', '/api/v1/reminders/test-push', message);
      reached = answer.channels.desktop_ws.detail;
    }
    expect(reached).toMatch(/^已发送到 [1-9]\d* 个实时连接$/);
    const toast = page.getByRole('status', { name: 'Quorvell 测试提醒' });
    await toast.getByText('kingfisher channel check').waitFor();
    expect(await toast.getByText('Quorvell 测试提醒').isVisible()).toBe(true);
    const border = await toast.evaluate((card) => getComputedStyle(card).borderTopColor);
    expect(hueOf(border), border).toBeGreaterThan(50);
    expect(hueOf(border), border).toBeLessThan(100);
    await toast.getByRole('button', { name: '✕' }).click();
    await toast.waitFor({ state: 'detached' });
    await context.close();
  });

  it('uses the phone layout at a phone width', async () => {
    const { context, page } = await pairedPage(PHONE);
    expect(await page.getByRole('navigation', { name: 'More sections' }).isVisible()).toBe(true);
    expect(await page.getByRole('button', { name: 'Search Todos / Chat' }).count()).toBe(0);
    await page.getByRole('button', { name: 'Quick Capture' }).click();
    expect(await page.getByRole('button', { name: 'Inbox', exact: true }).getAttribute('aria-current')).toBe('page');
    await page.getByRole('button', { name: 'Chat', exact: true }).click();
    expect(await page.getByRole('button', { name: 'Quick Capture' }).count()).toBe(0);
    await context.close();
  });

  it('gives each theme its own colours in both layouts', async () => {
    const backgrounds = new Set<string>();
    const dir = process.env.QUORVELL_SCREENSHOT_DIR;
    if (dir) await mkdir(dir, { recursive: true });
    for (const [layout, viewport] of [['wide', WIDE], ['phone', PHONE]] as const) {
      for (const theme of ['default', 'light', 'scifi', 'cozy']) {
        const context = await browser.newContext({ viewport });
        await context.addInitScript(
          ([token, id]) => {
            localStorage.setItem('quorvell_auth_token', token!);
            localStorage.setItem('quorvell_locale', 'en-US');
            localStorage.setItem('quorvell_theme', id!);
          },
          [engine.token, theme],
        );
        const page = await context.newPage();
        await page.goto(engine.url);
        await liveSync(page, viewport).waitFor();
        expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);
        backgrounds.add(
          `${layout}:${await page.evaluate(() => getComputedStyle(document.querySelector('.qv-shell-bg')!).backgroundColor)}`,
        );
        if (dir) await page.screenshot({ path: join(dir, `${layout}-${theme}.png`) });
        await context.close();
      }
    }
    expect(backgrounds.size).toBe(8);
  }, 180_000);
});
