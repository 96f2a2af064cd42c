// The to-dos and reminders sections in chromium against the real engine: a reminder due in a few
// seconds toasts and turns FIRED while the page is open; a to-do made in one profile appears in
// another with its reminder; the engine's refusal keeps the form; the quadrants and reminders at a
// desktop's and a phone's width, without sideways scrolling.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { localIso, wireToDateTimeInput } from '../core/time/local-date-time';
import { launchChromium } from './support/browser';
import { enginePath, startEngine, type RunningEngine } from './support/engine';
import { pairedPage, PHONE, WIDE, type Viewport } from './support/paired-page';
import { saveScreenshot } from './support/screenshot';

const FIRE_TIMEOUT = 20_000;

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

/** A paired page (English unless told) showing `section` ("Todos" or "Reminders"). */
async function openSection(section: 'Todos' | 'Reminders', viewport: Viewport = WIDE, theme = '') {
  const { context, page } = await pairedPage(browser, engine, { viewport, theme });
  contexts.push(context);
  if (viewport.width < 768) {
    const chip = section === 'Todos' ? 'Todos' : 'Alerts';
    await page.getByRole('navigation', { name: 'More sections' }).getByRole('button', { name: chip }).click();
  } else {
    await page.getByRole('button', { name: section, exact: true }).click();
  }
  await page.getByRole('heading', { name: section === 'Todos' ? 'Todos' : 'Reminders Engine' }).waitFor();
  return page;
}

const todoRow = (page: Page, title: string) => page.getByRole('listitem').filter({ hasText: title });

/** A local time `days` from now at `hours`:00, as the engine's ISO text. */
function daysAhead(days: number, hours: number): string {
  const date = new Date();
  date.setDate(date.getDate() + days);
  date.setHours(hours, 0, 0, 0);
  return localIso(date);
}

const hasSidewaysScroll = (page: Page) =>
  page.evaluate(() => document.documentElement.scrollWidth > document.documentElement.clientWidth);

describe.skipIf(enginePath() === null)('to-dos and reminders against the engine', () => {
  it('toasts a reminder due in 3 s and turns its row FIRED live', async () => {
    const page = await openSection('Reminders');
    await page.evaluate(() => ((window as unknown as { unreloaded: boolean }).unreloaded = true));
    await engine.request('POST', '/api/v1/reminders', {
      title: 'Stretch break',
      body: 'Stand up and stretch',
      trigger_type: 'once',
      trigger_at: localIso(new Date(Date.now() + 3000)),
      severity: 'normal',
    });
    // The row arrives with the creation's event; whether it is still active by then depends on the
    // machine's load, so only the firing is waited for.
    const row = todoRow(page, 'Stretch break');
    await row.waitFor();

    const toast = page.getByRole('status', { name: 'Stretch break' });
    await toast.waitFor({ timeout: FIRE_TIMEOUT });
    expect(await toast.textContent()).toContain('Stand up and stretch');
    await row.getByText('fired', { exact: true }).waitFor({ timeout: FIRE_TIMEOUT });
    await row.getByText(/Last fired:/).waitFor();
    expect(await page.evaluate(() => (window as unknown as { unreloaded?: boolean }).unreloaded)).toBe(true);
  });

  it('shows a to-do made in one profile in another, with the reminder the engine linked to it', async () => {
    const maker = await openSection('Todos');
    const watcher = await openSection('Todos');
    const due = daysAhead(2, 18);

    const form = maker.getByRole('form', { name: 'New todo' });
    await form.getByRole('textbox', { name: 'Todo title' }).fill('Buy oat milk');
    await form.getByRole('combobox', { name: 'Priority' }).selectOption({ label: 'P1 High' });
    await form.getByLabel(/^Due:/).fill(wireToDateTimeInput(due));
    await form.getByRole('button', { name: 'Add Todo' }).click();
    await expect.poll(() => form.getByRole('textbox', { name: 'Todo title' }).inputValue()).toBe('');

    const seen = todoRow(watcher, 'Buy oat milk');
    await seen.waitFor();
    const shown = await seen.textContent();
    expect(shown).toContain('P1');
    expect(shown).toContain('Remind');

    await watcher.getByRole('button', { name: 'Reminders', exact: true }).click();
    const linked = todoRow(watcher, 'Buy oat milk');
    await linked.getByText('active', { exact: true }).waitFor();
    const [reminder] = (await engine.request<{ title: string; trigger_at: string }[]>('GET', '/api/v1/reminders')).filter(
      (r) => r.title === 'Buy oat milk',
    );
    expect(new Date(reminder!.trigger_at).getTime()).toBe(new Date(due).getTime());
  });

  it('shows the field the engine refuses and keeps the form as typed', async () => {
    const page = await openSection('Todos');
    const form = page.getByRole('form', { name: 'New todo' });
    await form.getByRole('textbox', { name: 'Todo title' }).fill('Every second');
    await form.getByRole('textbox', { name: 'Recurrence rule' }).fill('FREQ=SECONDLY');
    await form.getByLabel(/^Due:/).fill(wireToDateTimeInput(daysAhead(1, 9)));
    await form.getByRole('button', { name: 'Add Todo' }).click();
    const alert = page.getByRole('region', { name: 'Todos' }).getByRole('alert');
    await alert.waitFor();
    expect(await alert.textContent()).toMatch(/rrule/);
    expect(await form.getByRole('textbox', { name: 'Todo title' }).inputValue()).toBe('Every second');
    expect(await form.getByRole('textbox', { name: 'Recurrence rule' }).inputValue()).toBe('FREQ=SECONDLY');
    expect(await todoRow(page, 'Every second').count()).toBe(0);
  });

  it('lays the quadrants and the reminders out at a desktop and a phone width without sideways scrolling', async () => {
    const seeds = [
      { title: 'Ship the release notes', priority: 0, due_at: daysAhead(1, 17), description: 'Changelog, blog post and the mail to the list' },
      { title: 'Call the landlord about the heating', priority: 0, due_at: daysAhead(0, 23) },
      { title: 'Plan the spring trip', priority: 1, rrule: 'FREQ=MONTHLY', due_at: daysAhead(5, 10) },
      { title: 'Water the plants', priority: 2, rrule: 'FREQ=WEEKLY;BYDAY=MO,TH', due_at: daysAhead(3, 8) },
      { title: 'Sort the photo library', priority: 3 },
      { title: 'Renew the passport', priority: 1, status: 'done' },
    ];
    for (const seed of seeds) {
      const made = await engine.request<{ id: string }>('POST', '/api/v1/todos', { ...seed, status: undefined, enable_reminder: true, remind_at: seed.due_at ?? null });
      if (seed.status) await engine.request('PATCH', `/api/v1/todos/${made.id}`, { status: seed.status });
    }
    await engine.request('POST', '/api/v1/reminders', {
      title: 'Review the trade plan',
      body: 'Check the stop levels before the open',
      trigger_type: 'once',
      trigger_at: daysAhead(1, 9),
      severity: 'critical',
    });

    for (const theme of ['default', 'light']) {
      // Tall windows, so one picture holds a whole section.
      for (const viewport of [{ ...WIDE, height: 1700 }, { ...PHONE, height: 2600 }]) {
        const layout = viewport.width === WIDE.width ? 'wide' : 'phone';
        const todos = await openSection('Todos', viewport, theme);
        await todos.getByRole('button', { name: 'Quadrants' }).click();
        const urgent = todos.getByRole('region', { name: 'Important & urgent (P0)' });
        await urgent.getByText('Ship the release notes').waitFor();
        expect(await urgent.getByRole('heading').textContent()).toMatch(/2$/);
        expect(await todos.getByText('Renew the passport').count()).toBe(0);
        expect(await hasSidewaysScroll(todos)).toBe(false);
        await saveScreenshot(todos, `todos-quadrants-${layout}-${theme}`);

        const reminders = await openSection('Reminders', viewport, theme);
        await todoRow(reminders, 'Review the trade plan').waitFor();
        expect(await hasSidewaysScroll(reminders)).toBe(false);
        await saveScreenshot(reminders, `reminders-${layout}-${theme}`);
      }
    }
  }, 120_000);
});
