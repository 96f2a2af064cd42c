// The notes page in chromium against the real engine and a temporary vault: a hostile note runs
// nothing and fetches nothing, tags and body saves keep every other byte of the file, and an edit
// made on disk reaches the open note by itself (or is refused over typed text).
import { mkdir, mkdtemp, readFile, rename, rm, writeFile } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { launchChromium } from './support/browser';
import { enginePath, startEngine, type RunningEngine } from './support/engine';
import { expectNoSidewaysScroll } from './support/layout';
import { pairedPage, PHONE, WIDE, type Viewport } from './support/paired-page';
import { saveScreenshot } from './support/screenshot';

let browser: Browser;
let engine: RunningEngine;
let vault = '';
/** A loopback host standing for the outside world; it counts what reaches it. */
let outside: Server;
let outsideUrl = '';
const outsideHits: string[] = [];
const contexts: BrowserContext[] = [];

const HOSTILE_PATH = 'Quorvell/Inbox/hostile.md';

/** Front matter with a comment, odd spacing and a field the page never shows, then a hostile body. */
const hostileNote = () =>
  [
    '---',
    'title: Hostile note',
    '# kept as written',
    'tags:',
    '  - old',
    'aliases:   [one,   two]',
    '---',
    '# A heading',
    '<script>window.__ran = 1</script>',
    `<img src="${outsideUrl}/inline.png" onerror="window.__ran = 2">`,
    `![remote](${outsideUrl}/remote.png)`,
    '![[Attachments/photo.png]]',
    '![local](images/flow.png)',
    '[run](javascript:window.__ran=3)',
    'Trailing spaces stay   ',
    '',
  ].join('\n');

/** The file's lines without its tags block, which is the only part a tags save may change. */
const withoutTags = (text: string) => {
  const lines = text.split('\n');
  const start = lines.indexOf('tags:');
  let end = start + 1;
  while (end < lines.length && /^\s+-/.test(lines[end]!)) end++;
  return [...lines.slice(0, start), ...lines.slice(end)].join('\n');
};

const notePath = (rel: string) => join(vault, rel);

beforeAll(async () => {
  outside = createServer((request, response) => {
    outsideHits.push(request.url ?? '');
    response.writeHead(204);
    response.end();
  });
  await new Promise<void>((done) => outside.listen(0, '127.0.0.1', done));
  const address = outside.address();
  outsideUrl = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;

  engine = await startEngine();
  vault = await mkdtemp(join(tmpdir(), 'quorvell-e2e-vault-'));
  await mkdir(join(vault, 'Quorvell/Inbox'), { recursive: true });
  await writeFile(notePath(HOSTILE_PATH), hostileNote());
  await writeFile(notePath('Quorvell/plain.md'), '# Plain\n\nA plain note.\n');
  await writeFile(join(vault, 'private.md'), 'Outside the managed folder.\n');
  await engine.request('PUT', '/api/v1/settings', { obsidian_vault_path: vault, obsidian_managed_prefix: 'Quorvell' });
  // A new vault is scanned in the background.
  await vi.waitFor(
    async () => expect((await engine.request<{ total_docs: number }>('GET', '/api/v1/obsidian/tree')).total_docs).toBe(2),
    { timeout: 10_000, interval: 100 },
  );
  browser = await launchChromium();
});

afterEach(async () => {
  await Promise.all(contexts.splice(0).map((context) => context.close()));
});

afterAll(async () => {
  await browser?.close();
  await engine?.stop();
  await new Promise((done) => outside?.close(done));
  if (vault) await rm(vault, { recursive: true, force: true });
});

/** A paired page showing the notes section, with every request it makes recorded. */
async function openNotes(viewport: Viewport = WIDE) {
  const { context, page } = await pairedPage(browser, engine, { viewport });
  contexts.push(context);
  const requested: string[] = [];
  page.on('request', (request) => requested.push(request.url()));
  if (viewport.width < 768) {
    await page.getByRole('navigation', { name: 'More sections' }).getByRole('button', { name: 'Notes' }).click();
  } else {
    await page.getByRole('navigation', { name: 'Quorvell' }).getByRole('button', { name: 'Obsidian Notes', exact: true }).click();
  }
  await page.getByRole('heading', { name: /^Obsidian Vault Bridge \(\d+ notes\)$/ }).waitFor();
  return { page, requested };
}

async function openNote(page: Page, file: string, title: string) {
  await page.getByRole('navigation', { name: 'Notes tree' }).getByRole('button', { name: file }).click();
  const article = page.getByRole('article', { name: title });
  await article.waitFor();
  return article;
}

const status = (page: Page) => page.getByRole('status').filter({ hasNotText: /^(Live Sync|实时同步)$/ });

describe.skipIf(enginePath() === null)('the notes page against the engine', () => {
  it('lists only the managed folder and renders a hostile note as text, fetching nothing outside', async () => {
    const { page, requested } = await openNotes();
    await page.getByRole('heading', { name: 'Obsidian Vault Bridge (2 notes)' }).waitFor();
    expect(await page.getByRole('button', { name: 'private.md' }).count()).toBe(0);
    const article = await openNote(page, 'hostile.md', 'Hostile note');
    const rendered = article.getByRole('document', { name: 'Rendered note' });
    await rendered.getByText('![[Attachments/photo.png]]').waitFor();
    await rendered.getByText('![local](images/flow.png)').waitFor();
    await rendered.getByText('<script>window.__ran = 1</script>').waitFor();
    expect(await rendered.locator('img, script, iframe').count()).toBe(0);
    expect(await rendered.getByRole('link').count()).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { __ran?: number }).__ran)).toBeUndefined();
    expect(await article.getByText(HOSTILE_PATH).count()).toBe(1);
    expect(await article.getByRole('textbox', { name: 'Tags:' }).inputValue()).toBe('old');
    await saveScreenshot(page, 'notes-hostile-wide');
    expect(outsideHits).toEqual([]);
    expect(requested.filter((url) => !url.startsWith(engine.url) && !url.startsWith('data:'))).toEqual([]);
  });

  it('saves tags and then the body, every other byte of the file kept', async () => {
    const before = await readFile(notePath(HOSTILE_PATH), 'utf8');
    const { page } = await openNotes();
    const article = await openNote(page, 'hostile.md', 'Hostile note');
    await article.getByRole('textbox', { name: 'Tags:' }).fill(' ai ,, daily ');
    await article.getByRole('button', { name: 'Save Frontmatter' }).click();
    await status(page).getByText('YAML Frontmatter tags saved.').waitFor();
    const tagged = await readFile(notePath(HOSTILE_PATH), 'utf8');
    expect(withoutTags(tagged)).toBe(withoutTags(before));
    expect(tagged).toMatch(/^tags:\n\s+- ai\n\s+- daily\n/m);
    expect(await article.getByRole('textbox', { name: 'Tags:' }).inputValue()).toBe('ai, daily');

    await article.getByRole('button', { name: 'Source' }).click();
    const body = article.getByRole('textbox', { name: 'Note body' });
    await body.press('Control+End');
    await body.pressSequentially('Added from the page.');
    await article.getByRole('button', { name: 'Save Note & Tags' }).waitFor();
    await page.keyboard.press('Control+s');
    await status(page).getByText('Note content & Frontmatter saved.').waitFor();
    const saved = await readFile(notePath(HOSTILE_PATH), 'utf8');
    expect(saved).toBe(`${tagged}Added from the page.`);
    expect(await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('quorvell_notes_draft_')))).toEqual([]);
  });

  it('finds a note from the command palette and opens it on the notes page', async () => {
    const { page } = await pairedPage(browser, engine);
    contexts.push(page.context());
    await page.keyboard.press('Control+k');
    const palette = page.getByRole('dialog', { name: 'Command Search' });
    await palette.getByRole('textbox', { name: 'Search' }).fill('Trailing spaces');
    await palette.getByRole('region', { name: 'Obsidian Notes' }).getByRole('button', { name: /Hostile note/ }).click();
    const article = page.getByRole('article', { name: 'Hostile note' });
    await article.getByText('Trailing spaces stay').waitFor();
  });

  it('shows an edit made on disk by itself, and refuses to save typed text over one', async () => {
    const { page } = await openNotes();
    const article = await openNote(page, 'plain.md', 'plain');
    await article.getByText('A plain note.').waitFor();
    // An editor's save: a new file renamed over the old one.
    await writeFile(notePath('Quorvell/.plain.md.tmp'), '# Plain\n\nChanged in another editor.\n');
    await rename(notePath('Quorvell/.plain.md.tmp'), notePath('Quorvell/plain.md'));
    await article.getByText('Changed in another editor.').waitFor();

    await article.getByRole('button', { name: 'Source' }).click();
    await article.getByRole('textbox', { name: 'Note body' }).fill('# Plain\n\nMy own words.\n');
    await writeFile(notePath('Quorvell/plain.md'), '# Plain\n\nChanged again elsewhere.\n');
    await article.getByRole('button', { name: 'Save Note & Tags' }).click();
    await status(page).getByText(/Your text stays in the editor and is kept as a draft\./).waitFor();
    expect(await article.getByRole('textbox', { name: 'Note body' }).inputValue()).toBe('# Plain\n\nMy own words.\n');
    expect(await readFile(notePath('Quorvell/plain.md'), 'utf8')).toBe('# Plain\n\nChanged again elsewhere.\n');
    await saveScreenshot(page, 'notes-conflict-wide');
  });

  it('stacks the tree over the note on a phone, without Split and without sideways scrolling', async () => {
    const { page } = await openNotes(PHONE);
    const article = await openNote(page, 'hostile.md', 'Hostile note');
    expect(await article.getByRole('button', { name: 'Split' }).count()).toBe(0);
    const tree = await page.getByRole('navigation', { name: 'Notes tree' }).boundingBox();
    const note = await article.boundingBox();
    expect(note!.y).toBeGreaterThanOrEqual(tree!.y + tree!.height);
    // The opened note is brought into view below the tree.
    await expect.poll(async () => (await article.boundingBox())!.y).toBeLessThan(PHONE.height / 2);
    await expectNoSidewaysScroll(page);
    await saveScreenshot(page, 'notes-phone');
  });
});
