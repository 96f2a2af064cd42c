// The coding-agents section in chromium against the real engine, with stand-in coding tools first
// on the engine's PATH: a run seen live, reviewed and committed; a risky instruction held, denied
// and allowed with feedback; a hanging run stopped; a decision taken at a phone's width.
import { execFileSync } from 'node:child_process';
import { chmod, copyFile, mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './support/browser';
import { hueOf } from './support/colour';
import { enginePath, startEngine, type RunningEngine } from './support/engine';

const FAKE_AGENT = resolve(import.meta.dirname, '../../engine/tests/fake_agents/fake-agent');
const WIDE = { width: 1440, height: 900 };
const PHONE = { width: 390, height: 844 };
/** How long the stand-in codex works before it acts, so a browser can see the run in progress. */
const CODEX_WORK_SECONDS = 2;
const RUN_TIMEOUT = 30_000;

let browser: Browser;
let engine: RunningEngine;
let scratch: string;

/**
 * The four stand-ins in a folder of their own (owner-writable only, as the engine demands), and a
 * codex in front of them that takes a moment before each instruction.
 */
async function installTools(): Promise<string> {
  const fakes = join(scratch, 'fakes');
  const tools = join(scratch, 'tools');
  await mkdir(fakes, { mode: 0o755 });
  await mkdir(tools, { mode: 0o755 });
  for (const name of ['agy', 'codex', 'codebuddy', 'opencode']) {
    await copyFile(FAKE_AGENT, join(fakes, name));
    await chmod(join(fakes, name), 0o755);
  }
  const slowCodex = join(tools, 'codex');
  await writeFile(
    slowCodex,
    `#!/bin/sh\n[ "$1" = "--version" ] || sleep ${CODEX_WORK_SECONDS}\nexec ${join(fakes, 'codex')} "$@"\n`,
  );
  await chmod(slowCodex, 0o755);
  return `${tools}:${fakes}:${process.env.PATH ?? '/usr/bin:/bin'}`;
}

/** A fresh Git repository with one commit and an author, so commits made from the page succeed. */
function makeRepository(name: string): string {
  const repo = join(scratch, name);
  execFileSync('git', ['init', '-q', '-b', 'main', repo]);
  const git = (...args: string[]) => execFileSync('git', args, { cwd: repo, encoding: 'utf8' });
  git('config', 'user.name', 'Test User');
  git('config', 'user.email', 'test@example.invalid');
  execFileSync('sh', ['-c', 'echo "# demo" > README.md'], { cwd: repo });
  git('add', '-A');
  git('commit', '-q', '-m', 'Initial commit');
  return repo;
}

const lastCommitSubject = (repo: string) =>
  execFileSync('git', ['log', '-1', '--format=%s'], { cwd: repo, encoding: 'utf8' }).trim();

async function createSession(title: string, repo: string): Promise<string> {
  const session = await engine.request<{ id: string }>('POST', '/api/v1/agents/sessions', {
    provider: 'codex',
    title,
    workspace_path: repo,
  });
  return session.id;
}

/** A paired page in English showing the agents section. */
async function agentsPage(viewport = WIDE, theme = 'default'): Promise<Page> {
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
  // The phone's bottom bar names the section "Agents", followed by the count of held instructions.
  // Only the frame's own navigation: the today page links to the section too.
  const sections = page.getByRole('navigation', { name: 'Quorvell' });
  const nav =
    viewport === PHONE
      ? sections.getByRole('button', { name: /^Agents/ })
      : sections.getByRole('button', { name: 'Dev Agents' });
  await nav.click();
  await page.getByRole('heading', { name: /^Dev Agent Hub/ }).waitFor();
  return page;
}

const card = (page: Page, title: string) => page.getByRole('listitem').filter({ has: page.getByRole('button', { name: new RegExp(`^${title}`) }) });
const statusOf = (page: Page, title: string, status: string) => card(page, title).getByText(status, { exact: true });
/** The section's message line and the frame's toasts: what the section says is found inside. */
const messageLine = (page: Page) => page.getByRole('status');
const auditLog = (page: Page) => page.getByRole('region', { name: /^操作审计与执行输出/ });

async function send(page: Page, instruction: string) {
  const field = page.getByRole('textbox', { name: /^下发指令至/ });
  await field.fill(instruction);
  await field.press('Control+Enter');
  await expect.poll(() => field.inputValue(), { timeout: RUN_TIMEOUT }).toBe('');
}

async function screenshot(page: Page, name: string) {
  const dir = process.env.QUORVELL_SCREENSHOT_DIR;
  if (!dir) return;
  await mkdir(dir, { recursive: true });
  await page.screenshot({ path: join(dir, `agents-${name}.png`), fullPage: true });
}

beforeAll(async () => {
  scratch = await mkdtemp(join(tmpdir(), 'quorvell-agents-e2e-'));
  const home = join(scratch, 'home');
  await mkdir(home);
  engine = await startEngine({ PATH: await installTools(), HOME: home });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await engine?.stop();
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

describe.skipIf(enginePath() === null)('coding agents against the engine', () => {
  it('runs an instruction on a repository live, then reviews and commits its change', async () => {
    const repo = makeRepository('repo-run');
    const page = await agentsPage();
    await page.getByRole('button', { name: 'codex · Ready' }).waitFor();
    await page.getByRole('combobox', { name: 'Agent' }).selectOption('codex');
    await page.getByRole('textbox', { name: /^Session title/ }).fill('Write the notes');
    await page.getByRole('textbox', { name: /^Local Git repo path/ }).fill(repo);
    await page.getByRole('button', { name: 'New Session' }).click();
    await page.getByRole('heading', { name: '下发指令至 codex' }).waitFor();
    await page.evaluate(() => ((window as unknown as { unreloaded: boolean }).unreloaded = true));

    await send(page, 'edit notes.txt hello from the agent');
    await statusOf(page, 'Write the notes', 'running').waitFor();
    await auditLog(page).getByText('codex reply: edit notes.txt hello from the agent').waitFor({ timeout: RUN_TIMEOUT });
    await statusOf(page, 'Write the notes', 'done').waitFor();
    expect(await page.evaluate(() => (window as unknown as { unreloaded?: boolean }).unreloaded)).toBe(true);

    const reviewer = page.getByRole('region', { name: 'Git Diff 审阅器' });
    await reviewer.getByRole('listitem').filter({ hasText: 'notes.txt' }).waitFor();
    await reviewer.getByText('+hello from the agent').waitFor();
    await screenshot(page, 'wide-reviewed');
    await reviewer.getByRole('textbox').fill('Add the agent notes');
    await reviewer.getByRole('button', { name: '一键 Commit' }).click();
    await messageLine(page).getByText(/^Git Commit 成功：/).waitFor();
    await reviewer.getByText('工作区干净，暂无未提交改动').waitFor();
    expect(lastCommitSubject(repo)).toBe('Add the agent notes');
    await page.context().close();
  });

  it('holds rm -rf build in amber, denies it, then allows it with feedback', async () => {
    const repo = makeRepository('repo-held');
    await createSession('Clean up', repo);
    const page = await agentsPage();
    await send(page, 'rm -rf build');
    const badge = statusOf(page, 'Clean up', 'waiting_approval');
    await badge.waitFor();
    const box = page.getByRole('region', { name: '高危操作审批网关 · 等待确认' });
    await box.getByText('规则命中: rm_recursive_force').waitFor();
    const colours = await badge.evaluate((element) => [getComputedStyle(element).color, getComputedStyle(element).borderTopColor]);
    for (const colour of colours) {
      expect(hueOf(colour), colour).toBeGreaterThan(40);
      expect(hueOf(colour), colour).toBeLessThan(100);
    }
    await screenshot(page, 'wide-held');

    await box.getByRole('button', { name: 'Deny 拒绝' }).click();
    await messageLine(page).getByText('已拒绝该高危操作。').waitFor();
    await statusOf(page, 'Clean up', 'idle').waitFor();
    await box.waitFor({ state: 'detached' });

    await send(page, 'rm -rf build');
    await box.getByText('规则命中: rm_recursive_force').waitFor();
    await box.getByRole('textbox').fill('keep the sources');
    await box.getByRole('button', { name: 'Allow 允许执行' }).click();
    await messageLine(page).getByText('已批准执行。').waitFor();
    const reply = auditLog(page).getByText(/^codex reply: rm -rf build/);
    await reply.waitFor({ timeout: RUN_TIMEOUT });
    expect(await reply.textContent()).toContain('keep the sources');
    await page.context().close();
  });

  it('stops a run that hangs', async () => {
    const repo = makeRepository('repo-hang');
    await createSession('Never ends', repo);
    const page = await agentsPage(WIDE, 'light');
    const stop = page.getByRole('button', { name: 'Stop' });
    expect(await stop.isDisabled()).toBe(true);
    await send(page, 'hang');
    await statusOf(page, 'Never ends', 'running').waitFor();
    // The tool's latest line arrives with the engine's output events, without reloading.
    await auditLog(page).getByText('still working').first().waitFor({ timeout: RUN_TIMEOUT });
    await expect.poll(() => stop.isEnabled(), { timeout: RUN_TIMEOUT }).toBe(true);
    await stop.click();
    await statusOf(page, 'Never ends', 'idle').waitFor({ timeout: RUN_TIMEOUT });
    await auditLog(page).getByText('stopped', { exact: true }).waitFor();
    await screenshot(page, 'wide-light-stopped');
    expect(await stop.isDisabled()).toBe(true);
    await page.context().close();
  });

  it('allows a held instruction at a phone width with full-width buttons', async () => {
    const repo = makeRepository('repo-phone');
    const id = await createSession('From the phone', repo);
    await engine.request('POST', `/api/v1/agents/sessions/${id}/prompt`, {
      prompt: 'edit phone.txt approved on the go',
      require_approval: true,
    });
    const page = await agentsPage(PHONE, 'cozy');
    const box = page.getByRole('region', { name: '高危操作审批网关 · 等待确认' });
    await box.getByText('规则命中: manual_review').waitFor();
    const allow = box.getByRole('button', { name: 'Allow 允许执行' });
    await allow.scrollIntoViewIfNeeded();
    const [boxWidth, allowWidth] = await Promise.all([box.boundingBox(), allow.boundingBox()]);
    expect(allowWidth!.width).toBeGreaterThan(boxWidth!.width * 0.85);
    await screenshot(page, 'phone-cozy-held');
    await allow.click();
    await messageLine(page).getByText('已批准执行。').waitFor();
    await auditLog(page).getByText('codex reply: edit phone.txt approved on the go').waitFor({ timeout: RUN_TIMEOUT });
    await page.context().close();
  });
});
