// The models section in chromium against the real engine and the fake model provider, tried as a
// new user would: connect a provider, keep its key secret, watch failover, route features, and
// read usage, quota and the call history of a seeded ledger; once on a phone.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { enginePath, startEngine, type RunningEngine } from './support/engine';
import { fakeProviderPath, startFakeProvider, type RunningFakeProvider } from './support/fake-model-provider';
import { expectNoSidewaysScroll } from './support/layout';
import { seedLedger, type LedgerCall } from './support/llm-ledger';
import { pairedPage, PHONE, WIDE, type Viewport } from './support/paired-page';

let browser: Browser;
let engine: RunningEngine;
let fake: RunningFakeProvider | null = null;
/** Whether the engine has the routes that call a provider (test, fetch models). */
let outboundRoutes = false;

const KEY = 'sk-fake-e2e-0123456789';
const FAKE_MODELS = ['fake-alpha', 'fake-beta', 'fake-gamma'];

beforeAll(async () => {
  engine = await startEngine();
  if (fakeProviderPath()) fake = await startFakeProvider({ api_key: KEY, models: FAKE_MODELS });
  const probe = await fetch(`${engine.url}/api/v1/llm/fetch-models`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${engine.token}`, 'Content-Type': 'application/json' },
    body: '{}',
  });
  outboundRoutes = probe.status !== 404;
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await fake?.stop();
  await engine?.stop();
});

interface ProviderRecord {
  id: string;
  name: string;
}

/** The models section, open in a fresh profile. */
async function openModels(options: { viewport?: Viewport; theme?: string } = {}) {
  const { context, page } = await pairedPage(browser, engine, options);
  const viewport = options.viewport ?? WIDE;
  if (viewport.width < 768) {
    await page.getByRole('navigation', { name: 'More sections' }).getByRole('button', { name: 'LLM' }).click();
  } else {
    await page.getByRole('button', { name: 'LLM Models' }).click();
  }
  await page.getByRole('tablist').waitFor();
  return { context, page };
}

const providerCard = (page: Page, name: string) => page.getByRole('listitem', { name, exact: true });

/** A custom provider on the fake, keyed, made through the engine's API for the tests that need one. */
async function fakeProvider(name: string, changes: object = {}): Promise<ProviderRecord> {
  return engine.request<ProviderRecord>('POST', '/api/v1/llm/providers', {
    name,
    vendor: 'custom',
    protocol: 'openai_compatible',
    base_url: `${fake!.url}/v1`,
    models: FAKE_MODELS,
    default_model: FAKE_MODELS[0],
    api_key: KEY,
    is_enabled: true,
    is_default: false,
    ...changes,
  });
}

describe.skipIf(enginePath() === null || fakeProviderPath() === null)('models page with the fake provider', () => {
  // Until the engine can call a provider, these wait for it instead of failing on a missing route.
  beforeEach((context) => {
    if (!outboundRoutes) context.skip();
  });

  it('adds a provider from a preset pointed at the fake, tests it green and makes it the default', async () => {
    const { context, page } = await openModels();
    await page.getByText('No global default LLM configured yet').waitFor();
    await page.getByRole('button', { name: 'Add Custom API' }).click();
    const form = page.getByRole('form', { name: 'Add Custom LLM API Provider' });
    await form.getByRole('button', { name: 'Ollama (Local)' }).click();
    await form.getByLabel('API Base URL').fill(`${fake!.url}/v1`);
    await form.getByLabel('API Key (leave empty to keep existing)').fill(KEY);
    await form.getByRole('button', { name: 'Fetch Online Models' }).click();
    await page.getByText('Fetched 3 online models. Pick models below.').waitFor();
    expect(await form.getByRole('combobox', { name: 'Default Model (select or enter)' }).inputValue()).toBe('fake-alpha');
    await form.getByRole('button', { name: 'Create Provider' }).click();
    await page.getByText('Custom LLM API provider added').waitFor();

    const card = providerCard(page, 'Local Ollama');
    await card.getByRole('button', { name: 'Test' }).click();
    await card.getByRole('status').waitFor();
    expect(await card.getByRole('status').textContent()).toMatch(/^fake-alpha · \d+ms · .+/);
    await card.getByRole('button', { name: 'Set Default' }).click();
    await page.getByText('Active Global Default: Local Ollama · fake-alpha').waitFor();

    await page.reload();
    await page.getByRole('button', { name: 'LLM Models' }).click();
    const masked = providerCard(page, 'Local Ollama').getByText(/^sk-\*+6789$|^sk-\*\*\*\*6789$/);
    await masked.waitFor();
    expect(await page.content()).not.toContain(KEY);
    await context.close();
  });

  it('saves a key, shows it only masked, and clears it', async () => {
    await fakeProvider('Key Keeper', { api_key: undefined });
    const { context, page } = await openModels();
    const card = providerCard(page, 'Key Keeper');
    await card.getByText('No Key').waitFor();
    await card.getByRole('button', { name: 'Configure' }).click();
    await card.getByLabel('API Key (leave empty to keep existing)').fill(KEY);
    await card.getByRole('button', { name: 'Save Provider' }).click();
    await page.getByText('Saved Key Keeper (default: fake-alpha)').waitFor();
    await card.getByText(/6789$/).waitFor();
    expect(await page.content()).not.toContain(KEY);

    await card.getByRole('button', { name: 'Configure' }).click();
    await card.getByRole('checkbox', { name: 'Clear Saved Key' }).check();
    await card.getByRole('button', { name: 'Save Provider' }).click();
    await card.getByText('No Key').waitFor();
    await context.close();
  });

  it('shows a failing model cooling in the failover order until Reset Cooldown', async () => {
    const broken = await fakeProvider('Flaky', { is_default: true, default_model: 'fake-beta' });
    await fake!.script({
      api_key: KEY,
      models: FAKE_MODELS,
      rules: [{ match: { model: 'fake-beta' }, status: 503, error_message: 'overloaded, try later' }],
    });
    try {
      const { context, page } = await openModels();
      const card = providerCard(page, 'Flaky');
      await card.getByRole('button', { name: 'Test' }).click();
      await card.getByRole('alert').waitFor();
      expect(await card.getByRole('alert').textContent()).toContain('overloaded');
      const order = page.getByRole('list', { name: 'Failover order:' });
      await order.getByText(/Flaky \/ fake-beta.*\(cool \d+s\)/).waitFor();
      await page.getByRole('button', { name: 'Reset Cooldown' }).click();
      await page.getByText('Reset all model cooldown timers').waitFor();
      expect(await order.getByText(/cool/).count()).toBe(0);
      await context.close();
    } finally {
      await fake!.script({ api_key: KEY, models: FAKE_MODELS });
      await engine.request('PATCH', `/api/v1/llm/providers/${broken.id}`, { is_enabled: false });
    }
  });
});

describe.skipIf(enginePath() === null)('models page against the engine', () => {
  it('pins a feature to a model and turns another off', async () => {
    await engine.request('POST', '/api/v1/llm/providers', {
      name: 'Router Target',
      vendor: 'custom',
      protocol: 'openai_compatible',
      base_url: 'http://127.0.0.1:9/v1',
      models: ['route-model', 'ns::odd-model'],
      default_model: 'route-model',
      is_enabled: true,
      is_default: false,
    });
    const { context, page } = await openModels();
    const triage = page.getByRole('listitem', { name: 'Inbox AI Triage' });
    await triage.getByRole('combobox').selectOption({ label: 'Router Target · ns::odd-model' });
    // The selector shows the pin once the engine's answer has replaced the routes.
    await page.waitForFunction(
      (select) => (select as HTMLSelectElement).value.endsWith('::ns::odd-model'),
      await triage.getByRole('combobox').elementHandle(),
    );
    const clipper = page.getByRole('listitem', { name: 'Web Clipper Summary' });
    await clipper.getByRole('button', { name: 'Web Clipper Summary: On' }).click();
    await clipper.getByRole('button', { name: 'Web Clipper Summary: Off' }).waitFor();
    expect(await clipper.getByRole('combobox').isDisabled()).toBe(true);
    const routes = await engine.request<{ feature: string; enabled: boolean; model: string | null; effective_mode: string }[]>(
      'GET',
      '/api/v1/llm/feature-routing',
    );
    expect(routes.find((route) => route.feature === 'inbox_triage')).toMatchObject({
      enabled: true,
      model: 'ns::odd-model',
      effective_mode: 'pinned',
    });
    expect(routes.find((route) => route.feature === 'clipper_summary')).toMatchObject({ enabled: false });
    await page.reload();
    await page.getByRole('button', { name: 'LLM Models' }).click();
    expect(await triage.getByRole('combobox').inputValue()).toMatch(/::ns::odd-model$/);
    await context.close();
  });

  it('shows a seeded ledger: cards, a feature opening its calls, Load More, prune and a quota alert', async () => {
    const calls: LedgerCall[] = [
      ...Array.from({ length: 45 }, (_, i) => ({ feature: 'inbox_triage', title: `Triage ${i}`, promptTokens: 1000, completionTokens: 200 })),
      ...Array.from({ length: 3 }, () => ({ feature: 'chat', status: 'error', error: 'upstream 500', latencyMs: null })),
      ...Array.from({ length: 5 }, (_, i) => ({ feature: 'study_quiz', title: `Old quiz ${i}`, daysAgo: 40 })),
    ];
    await seedLedger(engine.home, calls);
    await engine.request('PUT', '/api/v1/llm/quota', {
      monthly_token_limit: 0,
      monthly_budget_usd: 0,
      daily_call_limit: 50,
      alert_threshold_pct: 80,
      usd_to_cny_rate: 7.25,
    });
    const { context, page } = await openModels();
    await page.getByRole('tab', { name: 'Quota & Usage' }).click();
    await page.getByRole('alert').getByText('Quota alert: usage reached 80% of your configured limit.').waitFor();
    const today = page.getByRole('region', { name: 'Today Calls' });
    expect(await today.textContent()).toContain('48/ 50');
    expect(await today.getByRole('meter').getAttribute('data-tone')).toBe('amber');
    expect(await page.getByRole('region', { name: '30d Total Calls' }).textContent()).toContain('4845 ok3 err');
    await page.getByRole('button', { name: 'Last 90d' }).click();
    await page.getByRole('region', { name: '90d Total Calls' }).getByText('53').waitFor();

    await page.getByRole('button', { name: /Inbox AI Triage/ }).click();
    expect(await page.getByRole('tab', { name: 'History & Call Logs' }).getAttribute('aria-selected')).toBe('true');
    expect(await page.getByRole('button', { name: 'Inbox Triage' }).getAttribute('aria-pressed')).toBe('true');
    await page.getByRole('button', { name: 'Load More (40 / 45)' }).click();
    await page.getByText('Triage 0', { exact: true }).waitFor();
    expect(await page.getByRole('button', { name: /Load More/ }).count()).toBe(0);

    await page.getByRole('button', { name: 'Prune >30d Logs' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Clear' }).click();
    await page.getByText('Cleared 5 older logs').waitFor();
    await page.getByRole('button', { name: 'K12 Quiz' }).click();
    await page.getByText('No matching LLM call records').waitFor();

    // Pruning keeps the month's totals: the rollups stay.
    await page.getByRole('tab', { name: 'Quota & Usage' }).click();
    await page.getByRole('button', { name: 'Last 90d' }).click();
    await page.getByRole('region', { name: '90d Total Calls' }).getByText('53').waitFor();
    await context.close();
  });

  it('fits a phone: stacked cards, usage two by two, no sideways scrolling', async () => {
    const { context, page } = await openModels({ viewport: PHONE });
    await expectNoSidewaysScroll(page);
    await page.getByRole('tab', { name: 'Quota & Usage' }).click();
    const boxes = await Promise.all(
      ['Today Calls', 'Month Tokens', 'Month Est. Cost', '30d Total Calls'].map((name) =>
        page.getByRole('region', { name }).boundingBox(),
      ),
    );
    const [a, b, c, d] = boxes.map((box) => box!);
    expect(Math.round(a!.y)).toBe(Math.round(b!.y));
    expect(c!.y).toBeGreaterThan(a!.y + a!.height - 1);
    expect(Math.round(c!.y)).toBe(Math.round(d!.y));
    await expectNoSidewaysScroll(page);
    await page.getByRole('tab', { name: 'History & Call Logs' }).click();
    await page.getByRole('searchbox').waitFor();
    await expectNoSidewaysScroll(page);
    await context.close();
  });

  it('takes screenshots of the three tabs in two themes when asked', async () => {
    const dir = process.env.QUORVELL_SCREENSHOT_DIR;
    if (!dir) return;
    await mkdir(dir, { recursive: true });
    for (const theme of ['default', 'light']) {
      // Tall windows, so one picture holds a whole tab.
      for (const viewport of [{ ...WIDE, height: 2200 }, { ...PHONE, height: 3000 }]) {
        const { context, page } = await openModels({ viewport, theme });
        const layout = viewport.width === WIDE.width ? 'wide' : 'phone';
        for (const tab of ['Providers & Models', 'Quota & Usage', 'History & Call Logs']) {
          await page.getByRole('tab', { name: tab }).click();
          await page.waitForLoadState('networkidle');
          const name = tab.split(' ')[0]!.toLowerCase();
          await page.screenshot({ path: join(dir, `models-${layout}-${theme}-${name}.png`) });
        }
        await context.close();
      }
    }
  }, 120_000);
});
