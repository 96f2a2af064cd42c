// The chat section in chromium against the real engine and the fake model provider: a reply
// streams in with its reasoning and code and survives a reload, a stopped reply keeps what came,
// a remote image in a reply fetches nothing until asked, and the section works on a phone.
import { createServer, type Server } from 'node:http';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { enginePath, startEngine, type RunningEngine } from './support/engine';
import { fakeProviderPath, startFakeProvider, type RunningFakeProvider } from './support/fake-model-provider';
import { pairedPage, PHONE, WIDE, type Viewport } from './support/paired-page';
import { saveScreenshot } from './support/screenshot';

let browser: Browser;
let engine: RunningEngine;
let fake: RunningFakeProvider | null = null;
/** A loopback image host that counts the requests it gets. */
let imageHost: Server;
const imageHits: string[] = [];
let imageUrl = '';

const CODE_REPLY = ['Here is the plan.\n\n', '```ts\nconst answer = 42;\n', '```\n\n', '- first\n- second'];

beforeAll(async () => {
  engine = await startEngine();
  if (fakeProviderPath()) fake = await startFakeProvider();
  imageHost = createServer((request, response) => {
    imageHits.push(request.url ?? '');
    response.writeHead(200, { 'Content-Type': 'image/svg+xml' });
    response.end('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" fill="teal"/></svg>');
  });
  await new Promise<void>((done) => imageHost.listen(0, '127.0.0.1', done));
  const address = imageHost.address();
  imageUrl = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}/pixel.svg?text=secret`;
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await new Promise((done) => imageHost?.close(done));
  await fake?.stop();
  await engine?.stop();
});

/** One enabled default provider on the fake, answering by the rules given. */
async function scriptProvider(rules: object[]) {
  await fake!.script({ models: ['fake-chat'], rules });
  const providers = await engine.request<{ id: string; name: string }[]>('GET', '/api/v1/llm/providers');
  if (providers.some((p) => p.name === 'Fake Chat')) return;
  await engine.request('POST', '/api/v1/llm/providers', {
    name: 'Fake Chat',
    vendor: 'custom',
    protocol: 'openai_compatible',
    base_url: `${fake!.url}/v1`,
    models: ['fake-chat'],
    default_model: 'fake-chat',
    api_key: 'sk-fake-chat',
    is_enabled: true,
    is_default: true,
  });
}

/** The chat section from the navigation: the phone's bottom bar names it shorter. */
async function goToChat(page: Page, viewport: Viewport) {
  const name = viewport.width < 768 ? 'Chat' : 'AI Chat';
  await page.getByRole('navigation', { name: 'Quorvell' }).getByRole('button', { name, exact: true }).click();
  await page.getByRole('textbox', { name: 'Message' }).waitFor();
}

async function openChat(viewport: Viewport = WIDE, theme = '') {
  const { context, page } = await pairedPage(browser, engine, { viewport, theme });
  // The notes-app hint shows on machines without it; a reader closes it to see the whole chat.
  const dismiss = page.getByRole('button', { name: 'Dismiss' });
  if (await dismiss.count()) await dismiss.click();
  await goToChat(page, viewport);
  return { context, page };
}

/** Opens a new conversation and sends `text` once it is the open one. */
async function send(page: Page, text: string) {
  await page.getByRole('button', { name: 'New Chat' }).first().click();
  await page.getByText('Thread: New Chat').waitFor();
  const field = page.getByRole('textbox', { name: 'Message' });
  await field.fill(text);
  await field.press('Enter');
}

const liveReply = (page: Page) => page.getByRole('listitem', { name: 'Thinking & streaming...' });

describe.skipIf(enginePath() === null || fakeProviderPath() === null)('chat with the fake provider', () => {
  // First in the file: no provider exists yet.
  it('without an enabled model points at the models page and creates nothing', async () => {
    const { context, page } = await openChat();
    await page.getByText('No LLM API Enabled Yet').waitFor();
    expect(await page.getByRole('button', { name: 'Send' }).isDisabled()).toBe(true);
    await page.getByRole('textbox', { name: 'Message' }).fill('hello');
    await page.getByRole('textbox', { name: 'Message' }).press('Enter');
    await page.getByText('Add an API key for any vendor (or local Ollama) in LLM Models to start chatting.').first().waitFor();
    expect(await engine.request<unknown[]>('GET', '/api/v1/chat/conversations')).toEqual([]);
    await page.getByRole('button', { name: 'Configure LLM APIs' }).last().click();
    await page.getByRole('tablist').waitFor();
    await context.close();
  });

  it('streams a reply with its reasoning and code, and shows the stored one after a reload', async () => {
    await scriptProvider([
      { match: { last_user: 'plan' }, reasoning: ['Weighing ', 'the options.'], text: CODE_REPLY, chunk_delay_ms: 150 },
    ]);
    const { context, page } = await openChat();
    await send(page, 'Make a plan');
    await liveReply(page).getByText('Weighing the options.').waitFor();
    await liveReply(page).getByText('const answer = 42;').waitFor();
    await expect.poll(() => liveReply(page).count()).toBe(0);
    const reply = page.getByRole('article').last();
    expect(await reply.locator('pre').textContent()).toBe('const answer = 42;');
    expect(await reply.getByRole('listitem').allTextContents()).toEqual(['first', 'second']);
    await saveScreenshot(page, 'chat-reply-wide');

    await page.reload();
    await goToChat(page, WIDE);
    const stored = page.getByRole('article').last();
    await stored.locator('pre').waitFor();
    expect(await stored.getByRole('button', { name: 'Reasoning Process' }).getAttribute('aria-expanded')).toBe('false');
    await stored.getByRole('button', { name: 'Reasoning Process' }).click();
    await stored.getByText('Weighing the options.').waitFor();
    expect(await stored.getByText(/Fake Chat · fake-chat/).count()).toBe(1);
    await context.close();
  });

  it('regenerates the last reply in place', async () => {
    await scriptProvider([{ match: { last_user: 'turn' }, text: ['Answer to a turn.'] }]);
    const { context, page } = await openChat();
    await send(page, 'turn 1');
    await page.getByRole('article').last().getByText('Answer to a turn.').waitFor();
    await expect.poll(() => liveReply(page).count()).toBe(0);

    await scriptProvider([{ match: { last_user: 'turn 1' }, text: ['A second try.'] }]);
    await page.getByRole('button', { name: 'Regenerate' }).click();
    await page.getByRole('article').last().getByText('A second try.').waitFor();
    await expect.poll(() => liveReply(page).count()).toBe(0);
    expect(await page.getByRole('article').count()).toBe(1);
    const messages = page.getByRole('list', { name: 'Messages' });
    expect(await messages.getByText('turn 1', { exact: true }).count()).toBe(1);
    await page.reload();
    await goToChat(page, WIDE);
    await page.getByRole('article').last().getByText('A second try.').waitFor();
    expect(await page.getByRole('article').count()).toBe(1);
    expect(await messages.getByText('turn 1', { exact: true }).count()).toBe(1);
    await context.close();
  });

  it('stops a slow reply and keeps the words that came', async () => {
    await scriptProvider([
      { match: { last_user: 'slow' }, text: ['Partial ', 'answer ', 'words ', 'that ', 'never ', 'end'], chunk_delay_ms: 1500 },
    ]);
    const { context, page } = await openChat();
    await send(page, 'Tell me slowly');
    await liveReply(page).getByText(/Partial answer/).waitFor();
    await page.getByRole('button', { name: 'Stop' }).click();
    await page.getByRole('button', { name: 'Send' }).waitFor();
    const kept = page.getByRole('article').last();
    await kept.getByText(/^Partial answer/).waitFor();
    expect(await kept.textContent()).not.toContain('never end');
    await context.close();
  });

  it('holds a remote image in a reply until the reader loads it, and runs nothing hostile', async () => {
    const hostile = '<img src=x onerror="window.ran=1"><script>window.ran=2</script> [run](javascript:window.ran=3)';
    await scriptProvider([{ match: { last_user: 'image' }, text: [`A chart: ![chart](${imageUrl})\n\n${hostile}`] }]);
    const { context, page } = await openChat();
    await send(page, 'Show an image');
    const reply = page.getByRole('article').last();
    await reply.getByText(/^chart · 127\.0\.0\.1:\d+$/).waitFor();
    expect(await page.locator('article img, article script').count()).toBe(0);
    expect(await reply.getByRole('link').count()).toBe(0);
    await reply.getByText(hostile).waitFor();
    expect(await page.evaluate(() => (window as unknown as { ran?: number }).ran)).toBeUndefined();
    expect(imageHits).toEqual([]);
    await reply.getByRole('button', { name: 'Load image' }).click();
    await reply.getByRole('img', { name: 'chart' }).waitFor();
    await expect.poll(() => imageHits.length).toBe(1);
    expect(await reply.getByRole('img', { name: 'chart' }).getAttribute('referrerpolicy')).toBe('no-referrer');
    await context.close();
  });

  it('chats on a phone: the list floats over the conversation and the composer stays in view', async () => {
    await scriptProvider([{ match: { last_user: 'phone' }, reasoning: ['Short.'], text: CODE_REPLY }]);
    const { context, page } = await openChat(PHONE, 'light');
    await page.getByRole('button', { name: 'Conversations' }).first().click();
    const sidebar = page.getByRole('complementary', { name: 'Conversations' });
    const box = await sidebar.boundingBox();
    expect(box!.width).toBeLessThanOrEqual(216);
    await send(page, 'Hello from a phone');
    await page.getByRole('article').last().locator('pre').waitFor();
    await expect.poll(() => liveReply(page).count()).toBe(0);
    const composer = await page.getByRole('textbox', { name: 'Message' }).boundingBox();
    const bottomBar = await page.getByRole('navigation', { name: 'Quorvell' }).boundingBox();
    expect(composer!.y + composer!.height).toBeLessThanOrEqual(bottomBar!.y);
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    expect(widths[0]).toBeLessThanOrEqual(widths[1]!);
    await saveScreenshot(page, 'chat-reply-phone-light');
    await context.close();
  });
});
