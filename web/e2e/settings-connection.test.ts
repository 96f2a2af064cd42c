// Switching the page between the local engine and a remote server in chromium, with a stand-in
// for the desktop shell's bridge: the real engine is the local one, a small recording server
// plays the remote. The local engine's token never reaches the remote server; the remote's own
// token does, and switching back adopts the local token again.
import { createServer, type IncomingMessage, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { enginePath, startEngine, type RunningEngine } from './support/engine';
import { saveScreenshot } from './support/screenshot';

const REMOTE_TOKEN = 'qv_remote_server_token';

let browser: Browser;
let engine: RunningEngine;
let remote: Server;
let remoteUrl: string;
/** The Authorization header of every request the remote server received ("" when none). */
const remoteAuthorizations: string[] = [];

/** A server that answers like an engine to its own token only, and records who asked. */
function startRemote(): Promise<Server> {
  const answer = (request: IncomingMessage) => {
    const path = new URL(request.url ?? '/', 'http://remote.test').pathname;
    if (path === '/api/v1/health') return { status: 200, body: { status: 'ok', version: '9.9.9', sqlite_status: 'ok' } };
    if (request.headers.authorization !== `Bearer ${REMOTE_TOKEN}`) return { status: 401, body: { detail: 'Bad token.' } };
    if (path === '/api/v1/settings') {
      return { status: 200, body: { obsidian_vault_path: '/srv/vault', obsidian_managed_prefix: 'Remote', bark_url: '', tailscale_base_url: '', backup_git_enabled: false } };
    }
    if (path === '/api/v1/backup/logs') return { status: 200, body: [] };
    if (path === '/api/v1/settings/pairing') {
      const base = 'https://remote.example';
      return { status: 200, body: { lan_ip: '', lan_url: '', pairing_url: `${base}/?token=x`, pairing_qr_svg: '', ios_shortcut_endpoint: `${base}/api/v1/inbox` } };
    }
    return { status: 404, body: { detail: 'No such endpoint.' } };
  };
  const server = createServer((request, response) => {
    response.setHeader('Access-Control-Allow-Origin', '*');
    response.setHeader('Access-Control-Allow-Headers', '*');
    response.setHeader('Access-Control-Allow-Methods', '*');
    if (request.method === 'OPTIONS') {
      response.writeHead(204).end();
      return;
    }
    remoteAuthorizations.push(request.headers.authorization ?? '');
    const { status, body } = answer(request);
    response.writeHead(status, { 'Content-Type': 'application/json' }).end(JSON.stringify(body));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

beforeAll(async () => {
  engine = await startEngine();
  remote = await startRemote();
  remoteUrl = `http://127.0.0.1:${(remote.address() as AddressInfo).port}`;
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await engine?.stop();
  await new Promise((done) => remote?.close(done));
});

/**
 * A page whose bridge behaves like the shell's for the connection commands: it keeps the chosen
 * mode, reads the local engine's token and tests a server over HTTP.
 */
async function pageInShell(): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  await context.addInitScript(
    ([localUrl, localToken]) => {
      localStorage.setItem('quorvell_locale', 'en-US');
      const config = { mode: 'local', remote_url: '', remote_token: '' };
      const status = () => ({
        ...config,
        active_base_url: config.mode === 'remote' ? config.remote_url : localUrl,
        local_url: localUrl,
        sidecar_available: true,
        launchd_installed: false,
        daemon_running: true,
      });
      const commands: Record<string, (args: Record<string, unknown>) => unknown> = {
        get_desktop_connection_config: status,
        read_local_auth_token: () => localToken,
        set_desktop_connection_config: (args) => {
          // The shell trims addresses and drops trailing slashes.
          const remoteUrl = String(args.remoteUrl).trim().replace(/\/+$/, '');
          Object.assign(config, { mode: args.mode, remote_url: remoteUrl, remote_token: args.remoteToken });
          return status();
        },
        test_server_connection: async (args) => {
          const base = String(args.serverUrl).trim().replace(/\/+$/, '');
          const token = String(args.token).trim();
          const health = await fetch(`${base}/api/v1/health`).then((r) => r.ok, () => false);
          const auth = await fetch(`${base}/api/v1/settings`, { headers: { Authorization: `Bearer ${token}` } }).then((r) => r.ok, () => false);
          return { ok: health && auth, health_ok: health, auth_ok: auth, version: '9.9.9', detail: health && auth ? 'connected' : 'token refused' };
        },
      };
      window.__QUORVELL_BRIDGE__ = {
        invoke: async (command: string, args: Record<string, unknown> = {}) => commands[command]?.(args) ?? null,
      };
    },
    [engine.url, engine.token],
  );
  const page = await context.newPage();
  await page.goto(engine.url);
  await page.getByRole('navigation').first().getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByRole('heading', { name: 'Settings, Themes & Pairing' }).waitFor();
  return page;
}

describe.skipIf(enginePath() === null)('switching between the local engine and a remote server', () => {
  it('never hands the local token to the remote, adopts the remote token, and switches back', async () => {
    const page = await pageInShell();
    await page.getByText('Local Standalone').waitFor();
    await page.getByRole('button', { name: /Cloud Self-Hosted Server/ }).click();
    const url = page.getByRole('textbox', { name: 'Cloud Server URL (HTTPS recommended)' });
    await url.fill(`  ${remoteUrl}/  `);
    // Enter tests and does not switch.
    await url.press('Enter');
    await page.getByText('token refused (v9.9.9)').waitFor();
    await page.getByRole('button', { name: 'Save & Connect to Cloud' }).click();
    await page.getByText("Enter this cloud server's token (QUORVELL_AUTH_TOKEN) before switching.").waitFor();
    expect(await page.getByText('Local Standalone').isVisible()).toBe(true);

    await page.getByLabel('Cloud Bearer Token').fill(REMOTE_TOKEN);
    await page.getByRole('button', { name: 'Save & Connect to Cloud' }).click();
    await page.getByText(`Switched to cloud server: ${remoteUrl}`).waitFor();
    await page.getByText('Cloud Mode').waitFor();
    // The fields show what the shell keeps: the address as it stored it.
    expect(await url.inputValue()).toBe(remoteUrl);
    // The page now reads its settings from the remote server, with the remote token.
    await expect.poll(() => page.getByRole('textbox', { name: 'Managed Subdirectory Prefix' }).inputValue()).toBe('Remote');
    expect(remoteAuthorizations).toContain(`Bearer ${REMOTE_TOKEN}`);
    expect(remoteAuthorizations).not.toContain(`Bearer ${engine.token}`);
    await saveScreenshot(page, 'settings-connection-remote');

    await page.getByRole('button', { name: /Local Embedded Engine/ }).click();
    await page.getByRole('button', { name: 'Switch to Local' }).click();
    await page.getByText('Switched to local embedded engine (127.0.0.1:18790)').waitFor();
    expect(await page.evaluate(() => localStorage.getItem('quorvell_auth_token'))).toBe(engine.token);
    await expect.poll(() => page.getByRole('textbox', { name: 'Managed Subdirectory Prefix' }).inputValue()).toBe('Quorvell');
    expect(remoteAuthorizations).not.toContain(`Bearer ${engine.token}`);
    await page.context().close();
  });
});
