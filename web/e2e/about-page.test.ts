// The About page in chromium against the real engine and a loopback stand-in for the product site
// (the page built to read its site from there): with the site up it shows the update and the site's
// changelog; with the site gone it shows the built-in changelog and claims no sync.
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { startEngine, type RunningEngine } from './support/engine';
import { pairedPage } from './support/paired-page';
import { saveScreenshot } from './support/screenshot';

const LATEST = {
  app_name: 'Quorvell',
  latest_version: 'v0.2.0',
  released_at: '2027-01-05',
  summary: { 'zh-CN': '第二版', 'en-US': 'Second release, from the site' },
  downloads: {},
};
const CHANGELOG = {
  app_name: 'Quorvell',
  updated_at: '2027-01-05',
  releases: [{ version: '0.2.0', released_at: '2027-01-05', title: { 'en-US': 'Faster replies' }, items: [{ type: 'improved', text: 'Replies draw faster' }] }],
};

let browser: Browser;
let engine: RunningEngine;
let site: Server;
let siteHost = '';
let pageDir = '';
const siteRequests: string[] = [];

/** Builds the page into `outDir` with its product site at `siteUrl`. */
function buildPage(siteUrl: string, outDir: string): Promise<void> {
  return new Promise((done, fail) => {
    const child = spawn('npx', ['--no-install', 'vite', 'build', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'error'], {
      cwd: resolve(import.meta.dirname, '..'),
      env: { ...process.env, NODE_ENV: 'production', VITE_QUORVELL_SITE_URL: siteUrl },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let errors = '';
    child.stderr.on('data', (data) => (errors += data));
    child.on('error', fail);
    child.on('exit', (code) => (code === 0 ? done() : fail(new Error(`building the page failed:\n${errors}`))));
  });
}

beforeAll(async () => {
  site = createServer((request, response) => {
    siteRequests.push(request.url ?? '');
    const record = { '/meta/latest.json': LATEST, '/meta/changelog.json': CHANGELOG }[request.url ?? ''];
    // The page reads the site from the engine's origin, so the site allows any origin, as a public one does.
    response.writeHead(record ? 200 : 404, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' });
    response.end(record ? JSON.stringify(record) : '');
  });
  await new Promise<void>((done) => site.listen(0, '127.0.0.1', done));
  siteHost = `127.0.0.1:${(site.address() as AddressInfo).port}`;
  pageDir = await mkdtemp(join(tmpdir(), 'quorvell-e2e-about-page-'));
  await buildPage(`http://${siteHost}`, pageDir);
  engine = await startEngine({ QUORVELL_WEB_DIST_DIR: pageDir });
  browser = await launchChromium();
}, 240_000);

afterAll(async () => {
  await browser?.close();
  await engine?.stop();
  site?.closeAllConnections();
  site?.close();
  if (pageDir) await rm(pageDir, { recursive: true, force: true });
});

async function openAbout(): Promise<Page> {
  const { page } = await pairedPage(browser, engine);
  await page.getByRole('navigation').first().getByRole('button', { name: 'About Quorvell', exact: true }).click();
  return page;
}

describe('the About page and the product site', () => {
  it('shows the update and the site changelog while the site answers', async () => {
    const page = await openAbout();
    await page.getByRole('status').getByText(`Synced live version & changelog from ${siteHost}`).waitFor();
    await page.getByText('Update available: v0.2.0').waitFor();
    await page.getByText('Second release, from the site').waitFor();
    await page.getByText('Faster replies').waitFor();
    await page.getByText('Replies draw faster').waitFor();
    expect(await page.getByText('Initial Public Release').count()).toBe(0);
    expect(siteRequests).toEqual(expect.arrayContaining(['/meta/latest.json', '/meta/changelog.json']));
    await saveScreenshot(page, 'about-site-answers');
    await page.context().close();
  });

  it('shows the built-in changelog and no sync once the site is gone', async () => {
    site.closeAllConnections();
    await new Promise((done) => site.close(done));
    const page = await openAbout();
    await page.getByRole('status').getByText(`Could not reach ${siteHost}/meta (offline or not deployed yet); showing built-in info`).waitFor();
    await page.getByText('Up to date').waitFor();
    await page.getByText('Initial Public Release').waitFor();
    expect(await page.getByText(/Synced live/).count()).toBe(0);
    expect(await page.getByText('Update available', { exact: false }).count()).toBe(0);
    expect(await page.getByText('Faster replies').count()).toBe(0);
    await saveScreenshot(page, 'about-site-gone');
    await page.context().close();
  });
});
