// The settings page in chromium against the real engine: settings typed and saved reach the
// engine, a bad vault path is refused with the field named and nothing lost, a backup adds its
// log row and the last-backup time, the loopback engine's pairing note shows, the page keeps
// to one column at a phone's width, and the WeChat card links, tests, switches and disconnects
// the bot against the loopback iLink service, then says plainly that it cannot reach the
// service once it is gone. Screenshots to judge.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { enginePath, startEngine, type RunningEngine } from './support/engine';
import { fakeIlinkPath, startFakeIlink, type RunningFakeIlink } from './support/fake-ilink';
import { expectNoSidewaysScroll } from './support/layout';
import { pairedPage, PHONE, WIDE, type Viewport } from './support/paired-page';
import { saveScreenshot } from './support/screenshot';

let browser: Browser;
let engine: RunningEngine;
let vault: string;
let ilink: RunningFakeIlink | undefined;

interface Settings {
  obsidian_vault_path: string;
  obsidian_managed_prefix: string;
  tailscale_base_url: string;
  wechat_ilink_base_url: string;
}

interface WeChatStatus {
  status: string;
  has_context_token: boolean;
  desensitized_push: boolean;
}

beforeAll(async () => {
  engine = await startEngine();
  vault = await mkdtemp(join(tmpdir(), 'quorvell-e2e-vault-'));
  browser = await launchChromium();
});

afterAll(async () => {
  await ilink?.stop();
  await browser?.close();
  await engine?.stop();
  if (vault) await rm(vault, { recursive: true, force: true });
});

async function openSettings(viewport: Viewport) {
  const { context, page } = await pairedPage(browser, engine, { viewport });
  const nav = page.getByRole('navigation', { name: viewport.width < 768 ? 'More sections' : undefined }).first();
  await nav.getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByRole('heading', { name: 'Settings, Themes & Pairing' }).waitFor();
  return { context, page };
}

const field = (page: Page, name: string) => page.getByRole('textbox', { name, exact: true });

describe.skipIf(enginePath() === null)('settings page against the engine', () => {
  it('saves settings, refuses a bad vault path by name, and logs a backup', async () => {
    const { context, page } = await openSettings(WIDE);
    const vaultField = field(page, 'Obsidian Vault Absolute Path');
    // The record has arrived once the form shows the stored prefix.
    await expect.poll(() => field(page, 'Managed Subdirectory Prefix').inputValue()).toBe('Quorvell');

    await vaultField.fill('notes/relative');
    await page.getByRole('button', { name: 'Save Settings' }).click();
    await page.getByRole('status').filter({ hasText: 'obsidian_vault_path' }).waitFor();
    expect((await engine.request<Settings>('GET', '/api/v1/settings')).obsidian_vault_path).toBe('');
    expect(await vaultField.inputValue()).toBe('notes/relative');

    await vaultField.fill(vault);
    await field(page, 'Managed Subdirectory Prefix').fill('Quorvell/Work');
    await field(page, 'Tailscale Base URL (Remote 5G Access)').fill('http://my-computer.tailnet.ts.net:18790');
    await page.getByRole('button', { name: 'Save Settings' }).click();
    await page.getByText('Settings saved and applied.').waitFor();
    const stored = await engine.request<Settings>('GET', '/api/v1/settings');
    expect(stored).toMatchObject({
      obsidian_vault_path: vault,
      obsidian_managed_prefix: 'Quorvell/Work',
      tailscale_base_url: 'http://my-computer.tailnet.ts.net:18790',
      wechat_ilink_base_url: 'https://ilinkai.weixin.qq.com',
    });

    // The pairing link now goes through the private network; the loopback engine says why the
    // local network fields are empty.
    await page.getByText('http://my-computer.tailnet.ts.net:18790/?token=', { exact: false }).first().waitFor();
    await page.getByRole('note').filter({ hasText: 'loopback' }).waitFor();

    await page.getByText(/Last backup: Never/).waitFor();
    await page.getByRole('button', { name: 'Run Backup Now' }).click();
    await page.getByText('Backup completed.').waitFor();
    const log = page.getByRole('list', { name: 'Backup log' });
    await log.getByRole('listitem').filter({ hasText: 'sqlite' }).filter({ hasText: 'success' }).waitFor();
    await page.getByText(/Last backup: \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}/).waitFor();
    await saveScreenshot(page, 'settings-page-wide');
    await context.close();
  });

  it('keeps to one column without sideways scrolling at a phone width', async () => {
    const { context, page } = await openSettings(PHONE);
    await page.getByRole('img', { name: 'iPhone PWA Pairing QR' }).waitFor();
    const sections = page.locator('main section[aria-label]');
    const lefts = await sections.evaluateAll((nodes) => nodes.map((node) => Math.round(node.getBoundingClientRect().left)));
    expect(lefts.length).toBeGreaterThan(4);
    expect(new Set(lefts).size).toBe(1);
    const fieldLefts = await page
      .locator('main').getByRole('textbox')
      .evaluateAll((nodes) => nodes.map((node) => Math.round(node.getBoundingClientRect().left)));
    expect(new Set(fieldLefts).size).toBe(1);
    await expectNoSidewaysScroll(page);
    await saveScreenshot(page, 'settings-page-phone');
    await page.getByRole('img', { name: 'iPhone PWA Pairing QR' }).scrollIntoViewIfNeeded();
    await saveScreenshot(page, 'settings-page-phone-pairing');
    await context.close();
  });

  it.skipIf(fakeIlinkPath() === null)('links WeChat ClawBot through the iLink service and says plainly when it cannot reach it', async () => {
    const service = (ilink = await startFakeIlink());
    await engine.request('PUT', '/api/v1/settings', { wechat_ilink_base_url: service.url });
    const weChatStatus = () => engine.request<WeChatStatus>('GET', '/api/v1/wechat/status');
    const { context, page } = await openSettings(WIDE);
    const card = page.getByRole('region', { name: 'WeChat ClawBot Two-Way Channel (Tencent iLink)' });
    const banner = page.getByRole('status');
    const qrImage = card.getByRole('img', { name: 'WeChat ClawBot Login QR' });
    await card.getByText('Not Linked').waitFor();

    await service.scriptQr(['scaned', 'confirmed']);
    await card.getByRole('button', { name: 'Generate WeChat Binding QR' }).click();
    await qrImage.waitFor();
    await card.getByText('Scanned! Tap Confirm in WeChat...').waitFor();
    await banner.filter({ hasText: 'WeChat ClawBot linked!' }).waitFor();
    await card.getByText('Linked · Send 1 msg in WeChat').waitFor();
    await card.getByText('Waiting for first message (/help)').waitFor();
    expect(await qrImage.count()).toBe(0);

    // The user writes to the bot; the card shows the open push window once refreshed.
    await service.sendText('/help', 'ctx-e2e');
    await expect.poll(async () => (await weChatStatus()).has_context_token).toBe(true);
    await card.getByRole('button', { name: 'Refresh' }).click();
    await card.getByText('Online & Ready').waitFor();
    await card.getByText(/Last message: \S/).waitFor();
    await saveScreenshot(page, 'settings-wechat-linked');

    await card.getByRole('button', { name: 'Send Test Message' }).click();
    await banner.filter({ hasText: 'WeChat test sent: Sent to WeChat' }).waitFor();
    const sent = (await service.requests()).filter((request) => request.target === '/ilink/bot/sendmessage');
    const texts = sent.map((request) => JSON.stringify(request.body));
    expect(texts.some((text) => text.includes('Quorvell 测试消息') && text.includes('ctx-e2e'))).toBe(true);
    expect(texts.some((text) => text.includes(engine.token))).toBe(false);

    const privacy = card.getByRole('checkbox', { name: 'Privacy mode (send generic alert + deep link only)' });
    await privacy.click();
    await expect.poll(() => privacy.isChecked()).toBe(true);
    expect((await weChatStatus()).desensitized_push).toBe(true);

    await card.getByRole('button', { name: 'Disconnect' }).click();
    await banner.filter({ hasText: 'WeChat ClawBot disconnected.' }).waitFor();
    await card.getByText('Not Linked').waitFor();
    expect((await service.requests()).some((request) => request.target === '/ilink/bot/msg/notifystop')).toBe(true);

    // Offline: the QR button ends in a plain banner, with no QR and nothing that claims success.
    await service.stop();
    await card.getByRole('button', { name: 'Generate WeChat Binding QR' }).click();
    await banner.filter({ hasText: 'Could not reach the WeChat iLink service' }).waitFor();
    // Read where the button is, not only at the top of the page.
    const bannerInView = await banner.evaluate((node) => {
      const place = node.getBoundingClientRect();
      return place.top >= 0 && place.bottom <= window.innerHeight;
    });
    expect(bannerInView).toBe(true);
    await expect.poll(() => card.getByText('Requesting WeChat iLink QR code...').count()).toBe(0);
    expect(await qrImage.count()).toBe(0);
    expect(await card.getByText('Scan this QR code', { exact: false }).count()).toBe(0);
    await card.getByText('Not Linked').waitFor();
    expect((await weChatStatus()).status).toBe('not_linked');
    await saveScreenshot(page, 'settings-wechat-offline');
    await context.close();
  });
});
