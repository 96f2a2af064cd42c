// The study section in chromium against the real engine, with no model configured: a parent
// uploads a worksheet, reads its recognised text, makes a quiz from it, grades it into the
// mistake notebook, and keeps typed answers through a live reload; the library at a phone's width.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { enginePath, startEngine, type RunningEngine } from './support/engine';
import { pairedPage, PHONE, WIDE, type Viewport } from './support/paired-page';
import { saveScreenshot } from './support/screenshot';

let browser: Browser;
let engine: RunningEngine;
const contexts: BrowserContext[] = [];

beforeAll(async () => {
  engine = await startEngine();
  browser = await launchChromium();
});

afterEach(async () => {
  await Promise.all(contexts.splice(0).map((context) => context.close()));
});

afterAll(async () => {
  await browser?.close();
  await engine?.stop();
});

const WORKSHEET = ['一、计算题', '1. 3 + 4 = ?', '2. 12 ÷ 3 = ?', '二、选择题', '3. 下面哪个数是偶数？', 'A. 3  B. 4', '<script>alert(1)</script>'].join('\n');

/** A paired page (English) at the study section. */
async function openStudy(viewport: Viewport = WIDE) {
  const { context, page } = await pairedPage(browser, engine, { viewport });
  contexts.push(context);
  if (viewport.width < 768) {
    await page.getByRole('navigation', { name: 'More sections' }).getByRole('button', { name: 'K12', exact: true }).click();
  } else {
    await page.getByRole('navigation').first().getByRole('button', { name: 'K12 Study', exact: true }).click();
  }
  await page.getByRole('heading', { name: 'K12 Study Companion' }).waitFor();
  return page;
}

/** Uploads `name` holding `text` into the subject chosen in the materials tab and waits for its notice. */
async function upload(page: Page, name: string, text: string) {
  await page.getByRole('tab', { name: /^Materials/ }).click();
  await page.getByLabel('Upload materials').setInputFiles({ name, mimeType: 'text/plain', buffer: Buffer.from(text) });
  await page.getByText('Uploaded & indexed 1 file(s) to 数学').waitFor();
}

const materialCard = (page: Page, title: string) => page.getByRole('article', { name: title, exact: true });

const hasSidewaysScroll = (page: Page) =>
  page.evaluate(() => document.documentElement.scrollWidth > document.documentElement.clientWidth);

describe.skipIf(enginePath() === null)('study section against the engine', () => {
  it('uploads a worksheet, shows its text as text, makes a quiz without a model and grades a mistake', async () => {
    const page = await openStudy();
    await page.getByText('小朋友 · 小学五年级').waitFor();
    await upload(page, '期中卷.txt', WORKSHEET);
    const card = materialCard(page, '期中卷');
    await card.getByText('Parsed', { exact: true }).waitFor();

    await card.getByRole('button', { name: 'Preview' }).click();
    const preview = page.getByRole('dialog', { name: '期中卷' });
    await preview.getByRole('tab', { name: /^Text \(\d+\)$/ }).click();
    await preview.getByText('<script>alert(1)</script>').waitFor();
    await saveScreenshot(page, 'study-preview-text');
    await page.keyboard.press('Escape');
    await preview.waitFor({ state: 'detached' });

    await card.getByRole('button', { name: 'Quiz', exact: true }).click();
    const form = page.getByRole('form', { name: 'Generate Grounded Practice Quiz' });
    expect(await form.getByRole('button', { name: '期中卷 TXT' }).getAttribute('aria-pressed')).toBe('true');
    await form.getByRole('button', { name: 'Generate Quiz' }).click();
    await page.getByText(/^No default LLM configured; extracted \d+ questions directly from local files$/).waitFor();

    const first = page.getByRole('article', { name: '#1' });
    await first.getByLabel('Answer to #1').fill('8');
    await first.getByRole('button', { name: 'Wrong' }).click();
    await first.getByRole('combobox', { name: 'Error Reason' }).selectOption('calculation');
    const third = page.getByRole('article', { name: '#3' });
    await third.getByRole('button', { name: 'B. 4' }).click();
    await third.getByRole('button', { name: 'Right' }).click();
    await saveScreenshot(page, 'study-quiz');
    await page.getByRole('button', { name: 'Save Answers & Grading' }).click();
    await page.getByText('Saved answers & grading: 1 right, 1 wrong').waitFor();

    await page.getByRole('tab', { name: 'Mistakes (1)' }).click();
    const mistake = page.getByRole('article', { name: '3 + 4 = ?' });
    await mistake.getByText('Calculation', { exact: true }).waitFor();
    await mistake.getByText('Unmastered', { exact: true }).waitFor();
    await saveScreenshot(page, 'study-mistakes');
  });

  it('keeps a typed answer while another change reloads the section', async () => {
    const page = await openStudy();
    await upload(page, '单元卷.txt', WORKSHEET);
    await materialCard(page, '单元卷').getByRole('button', { name: 'Quiz', exact: true }).click();
    await page.getByRole('button', { name: 'Generate Quiz' }).click();
    await page.getByText(/^No default LLM configured; extracted \d+ questions directly from local files$/).waitFor();
    const answer = page.getByRole('article', { name: '#2' }).getByLabel('Answer to #2');
    await answer.fill('4');

    const before = await page.getByRole('tab', { name: /^Mistakes \(\d+\)$/ }).textContent();
    const count = Number(/\((\d+)\)/.exec(before ?? '')?.[1] ?? 0);
    const overview = await engine.request<{ active_profile: { id: string } }>('GET', '/api/v1/study/overview');
    await engine.request('POST', '/api/v1/study/mistakes', {
      profile_id: overview.active_profile.id,
      subject: '数学',
      knowledge_point: '除法',
      error_reason: 'concept',
      question_text: 'Typed on another device',
      create_reminder: false,
    });
    await page.getByRole('tab', { name: `Mistakes (${count + 1})` }).waitFor();
    expect(await answer.inputValue()).toBe('4');
  });

  it('shows the library in one column at a phone width without sideways scrolling', async () => {
    const page = await openStudy(PHONE);
    await upload(page, '口算.txt', '1. 9 × 9 = ?');
    await materialCard(page, '口算').waitFor();
    expect(await hasSidewaysScroll(page)).toBe(false);
    await saveScreenshot(page, 'study-phone-materials');
    await page.getByRole('tab', { name: 'AI Tutor' }).click();
    expect(await page.getByLabel('Camera').getAttribute('capture')).toBe('environment');
    expect(await hasSidewaysScroll(page)).toBe(false);
  });
});
