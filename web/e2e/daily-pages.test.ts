// The today cockpit and the inbox in chromium against the real engine: a capture from another
// channel arrives live with its summary and becomes a to-do; a focus to-do is ticked and the
// evening review lands in a temporary vault; an article from a loopback site is clipped through
// the notes page's clipper form into that vault; both pages at a phone's width; screenshots.
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { enginePath, startEngine, type RunningEngine } from './support/engine';
import { expectNoSidewaysScroll } from './support/layout';
import { pairedPage, PHONE, WIDE, type Viewport } from './support/paired-page';
import { saveScreenshot, screenshotDir } from './support/screenshot';

let browser: Browser;
let engine: RunningEngine;
let vault: string;

interface InboxRecord {
  id: string;
  ai_summary: string | null;
  status: string;
  converted_entity_type: string | null;
  converted_entity_id: string | null;
}

beforeAll(async () => {
  engine = await startEngine();
  vault = await mkdtemp(join(tmpdir(), 'quorvell-e2e-vault-'));
  await engine.request('PUT', '/api/v1/settings', { obsidian_vault_path: vault });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await engine?.stop();
  if (vault) await rm(vault, { recursive: true, force: true });
});

/** A paired page showing a section, by its wide-layout name or its phone bottom-bar name. */
async function openSection(section: 'today' | 'inbox', options: { viewport?: Viewport; theme?: string } = {}) {
  const viewport = options.viewport ?? WIDE;
  const { context, page } = await pairedPage(browser, engine, options);
  if (section === 'inbox') {
    const nav = viewport.width < 768 ? page.getByRole('navigation', { name: 'Quorvell' }) : page.getByRole('navigation').first();
    await nav.getByRole('button', { name: viewport.width < 768 ? 'Inbox' : 'Global Inbox', exact: true }).click();
    await page.getByRole('heading', { name: 'Global Inbox' }).waitFor();
  } else {
    await page.getByRole('heading', { name: /^Today Cockpit \(\d{4}-\d{2}-\d{2}\)$/ }).waitFor();
  }
  return { context, page };
}

const inboxCard = (page: Page, name: string) => page.getByRole('article', { name, exact: true });

/** The item once the engine has triaged it (in the background when a model is routed). */
async function triaged(id: string): Promise<InboxRecord> {
  let record: InboxRecord | undefined;
  await expect
    .poll(async () => {
      record = await engine.request<InboxRecord>('GET', `/api/v1/inbox/${id}`);
      return record.ai_summary;
    })
    .toBeTruthy();
  return record!;
}

describe.skipIf(enginePath() === null)('inbox against the engine', () => {
  it('shows a capture from another channel live with its summary, and converts it to a to-do', async () => {
    const { context, page } = await openSection('inbox');
    const created = await engine.request<InboxRecord>('POST', '/api/v1/inbox', {
      source: 'ios_shortcut',
      content_type: 'text',
      raw_content: 'Renew the passport before March. Bring two photos and the old one.',
      auto_triage: true,
      async_triage: true,
    });
    const { ai_summary: summary } = await triaged(created.id);
    const card = inboxCard(page, summary!);
    await card.waitFor();
    await expect.poll(() => card.textContent()).toContain('ios_shortcut');
    await expect.poll(() => card.textContent()).toContain('Renew the passport before March. Bring two photos and the old one.');

    await card.getByRole('button', { name: '转为 Todo' }).click();
    await card.waitFor({ state: 'detached' });
    const converted = await engine.request<InboxRecord>('GET', `/api/v1/inbox/${created.id}`);
    expect(converted).toMatchObject({ status: 'processed', converted_entity_type: 'todo' });
    const todo = await engine.request<{ status: string }>('GET', `/api/v1/todos/${converted.converted_entity_id}`);
    expect(todo.status).toBe('todo');

    await page.getByRole('button', { name: 'All', exact: true }).click();
    await expect.poll(() => inboxCard(page, summary!).textContent()).toContain(`已流转 → todo (${converted.converted_entity_id})`);
    await context.close();
  });

  it('files a capture typed on the page and shows the engine’s suggestion at once', async () => {
    const { context, page } = await openSection('inbox');
    const field = page.getByRole('textbox', { name: 'Capture an idea, task, or URL and press Enter...' });
    await field.fill('  https://example.org/articles/local-first  ');
    await field.press('Enter');
    const card = inboxCard(page, (await latestPending()).ai_summary!);
    await card.waitFor();
    await expect.poll(() => card.textContent()).toMatch(/desktop_quickurlAI 建议: /);
    expect(await field.inputValue()).toBe('');
    await context.close();
  });
});

/** The newest pending item, once the page's capture has reached the engine. */
async function latestPending(): Promise<InboxRecord> {
  let items: (InboxRecord & { raw_content: string })[] = [];
  await expect
    .poll(async () => {
      items = await engine.request('GET', '/api/v1/inbox?status=pending');
      return items.some((item) => item.raw_content === 'https://example.org/articles/local-first');
    })
    .toBe(true);
  return triaged(items.find((item) => item.raw_content === 'https://example.org/articles/local-first')!.id);
}

describe.skipIf(enginePath() === null)('today against the engine', () => {
  it('ticks a focus to-do in place and saves the evening review into the vault’s daily note', async () => {
    const todo = await engine.request<{ id: string }>('POST', '/api/v1/todos', { title: 'Call the bank about the card', priority: 0 });
    const { context, page } = await openSection('today');
    const box = page.getByRole('checkbox', { name: 'Call the bank about the card' });
    expect(await box.getAttribute('aria-checked')).toBe('false');
    await box.click();
    await expect.poll(() => box.getAttribute('aria-checked')).toBe('true');
    expect((await engine.request<{ status: string }>('GET', `/api/v1/todos/${todo.id}`)).status).toBe('done');
    await box.click();
    await expect.poll(() => box.getAttribute('aria-checked')).toBe('false');

    const { date } = await engine.request<{ date: string }>('GET', '/api/v1/brief/today');
    await page.getByRole('button', { name: '3-Min Evening Review' }).click();
    await page.getByRole('textbox', { name: /Biggest win today/ }).fill('  Shipped the inbox  ');
    await page.getByRole('textbox', { name: /#1 priority for tomorrow/ }).fill('Screenshots of today');
    await page.getByRole('button', { name: 'Save & Archive to Daily Note' }).click();
    await expect.poll(() => page.getByRole('status').textContent()).toBe(`Evening review saved to Obsidian Daily/${date}.md`);

    const note = await readFile(join(vault, 'Quorvell', 'Daily', `${date}.md`), 'utf8');
    expect(note).toContain('Shipped the inbox');
    expect(note).toContain('Screenshots of today');
    const archive = page.getByRole('region', { name: "Today's Evening Review" });
    await expect.poll(() => archive.textContent()).toContain('Shipped the inbox');
    await context.close();
  });
});

describe.skipIf(enginePath() === null)('the web clipper against the engine', () => {
  it('clips an article served on loopback into the vault’s Clippings folder', async () => {
    const site = createServer((_request, response) => {
      response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      response.end(
        '<!DOCTYPE html><html><head><title>How tides work</title></head><body><nav>Site menu</nav>' +
          '<article><h1>How tides work</h1><p>The moon pulls the sea toward it. The earth turns beneath the bulge. ' +
          'Twice a day the water rises.</p></article></body></html>',
      );
    });
    await new Promise<void>((done) => site.listen(0, '127.0.0.1', done));
    try {
      const { context, page } = await pairedPage(browser, engine);
      await page.getByRole('navigation').first().getByRole('button', { name: 'Obsidian Notes', exact: true }).click();
      const notes = page.getByRole('region', { name: 'Obsidian Notes', exact: true });
      await notes.getByRole('textbox', { name: 'Paste article URL to clip & summarize into Quorvell/Clippings/...' })
        .fill(`http://127.0.0.1:${(site.address() as AddressInfo).port}/tides`);
      await notes.getByRole('button', { name: 'Clip', exact: true }).click();
      await expect
        .poll(() => notes.getByRole('status').textContent())
        .toMatch(/^Clipped to Quorvell\/Clippings\/\d{4}-\d{2}-\d{2} How tides work\.md$/);

      const clippings = join(vault, 'Quorvell', 'Clippings');
      const files = await readdir(clippings);
      expect(files).toHaveLength(1);
      const note = await readFile(join(clippings, files[0]!), 'utf8');
      expect(note).toContain('# How tides work');
      expect(note).toContain('The moon pulls the sea toward it.');
      expect(note).not.toContain('Site menu');
      await context.close();
    } finally {
      await new Promise((done) => site.close(done));
    }
  });
});

/** The boxes of a locator's matches, top to bottom. */
const boxesOf = async (locator: Locator) =>
  Promise.all((await locator.all()).map(async (item) => (await item.boundingBox())!));

describe.skipIf(enginePath() === null)('the inbox at a phone’s width', () => {
  it('wraps a card’s buttons and a long address inside the card', async () => {
    const long = `https://example.org/${'a-very-long-path-segment/'.repeat(8)}end`;
    await engine.request('POST', '/api/v1/inbox', { source: 'desktop_quick', content_type: 'url', raw_content: long, ai_summary: 'A long address' });
    const { context, page } = await openSection('inbox', { viewport: PHONE });
    const card = inboxCard(page, 'A long address');
    await card.waitFor();
    const cardBox = (await card.boundingBox())!;
    for (const button of await boxesOf(card.getByRole('button'))) {
      expect(button.x + button.width).toBeLessThanOrEqual(cardBox.x + cardBox.width);
    }
    await expectNoSidewaysScroll(page);
    await context.close();
  });
});

describe.skipIf(enginePath() === null)('today at a phone’s width, and screenshots', () => {
  it('puts the counters two per row and the panels in one column, without sideways scroll', async () => {
    const { context, page } = await openSection('today', { viewport: PHONE });
    const counters = await boxesOf(page.getByRole('group', { name: "Today's numbers" }).getByRole('button'));
    expect(counters).toHaveLength(6);
    expect(Math.round(counters[0]!.y)).toBe(Math.round(counters[1]!.y));
    expect(counters[2]!.y).toBeGreaterThan(counters[0]!.y + counters[0]!.height - 1);
    const panels = await boxesOf(page.getByRole('main').getByRole('region'));
    expect(new Set(panels.map((panel) => Math.round(panel.x))).size).toBe(1);
    await expectNoSidewaysScroll(page);
    await context.close();
  });

  it('takes screenshots of today (wide and phone, two themes) and the inbox', async () => {
    if (!screenshotDir()) return;
    for (const theme of ['default', 'light']) {
      // Tall windows, so one picture holds the whole page: the main column scrolls, not the page.
      for (const viewport of [{ ...WIDE, height: 1500 }, { ...PHONE, height: 2600 }]) {
        const layout = viewport.width === WIDE.width ? 'wide' : 'phone';
        const today = await openSection('today', { viewport, theme });
        await saveScreenshot(today.page, `today-${layout}-${theme}`);
        await today.context.close();
        if (theme !== 'default') continue;
        const inbox = await openSection('inbox', { viewport, theme });
        await inbox.page.getByRole('article').first().waitFor();
        await saveScreenshot(inbox.page, `inbox-${layout}-${theme}`);
        await inbox.context.close();
      }
    }
  }, 120_000);
});
