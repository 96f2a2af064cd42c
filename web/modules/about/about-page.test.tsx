import { act, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { LocaleId } from '../../core/locale/locales';
import { renderWithProviders } from '../../core/testing/render-app';
import { AboutPage } from './about-page';
import { SITE_FETCH_MAX_BYTES } from './fetch-site-json';
import { CHANGELOG_URL, LATEST_URL, SITE_URL } from './site-addresses';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  localStorage.clear();
});

const LATEST = {
  app_name: 'Quorvell',
  latest_version: 'v0.2.0',
  released_at: '2027-01-05',
  website_url: 'https://site.test',
  email: 'help@site.test',
  repo_url: 'https://code.test/team/quorvell',
  summary: { 'zh-CN': '第二版', 'en-US': 'Second release' },
  downloads: { linux_x64: { available: true, label: 'Linux (x64)', filename: 'q.deb', url: 'https://site.test/q.deb' } },
};
const CHANGELOG = {
  app_name: 'Quorvell',
  updated_at: '2027-01-05',
  releases: [{ version: '0.2.0', released_at: '2027-01-05', title: { 'en-US': 'Second' }, items: [{ type: 'fixed', text: '<b>bold</b>' }] }],
};

type Answer = (url: string, init: RequestInit) => Response | Promise<Response>;

function stubSite(answer: Answer) {
  const fetchMock = vi.fn((input: RequestInfo | URL, init: RequestInit = {}) => Promise.resolve(answer(String(input), init)));
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

const json = (value: unknown) => new Response(JSON.stringify(value), { headers: { 'Content-Type': 'application/json' } });
const bySite = (latest: () => Response, changelog: () => Response): Answer => (url) => (url === LATEST_URL ? latest() : changelog());

function renderAbout(version: string | null = '0.1.0', locale: LocaleId = 'zh-CN') {
  localStorage.setItem('quorvell_locale', locale);
  renderWithProviders(<AboutPage health={version === null ? null : { status: 'ok', version }} />);
}

const offlineText = /暂未连接到官网元数据接口/;

describe('AboutPage with the site reachable', () => {
  it('fetches both records fresh and without credentials, then shows the update and the changelog as text', async () => {
    const fetchMock = stubSite(bySite(() => json(LATEST), () => json(CHANGELOG)));
    renderAbout();
    expect(await screen.findByText('已从官网实时同步最新版本与更新日志')).toBeInTheDocument();
    expect(screen.getByText('发现新版本 v0.2.0')).toBeInTheDocument();
    expect(screen.getByText('第二版')).toBeInTheDocument();
    expect(screen.getByText('<b>bold</b>')).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'site.test' })).toHaveAttribute('href', 'https://site.test/');
    expect(screen.getByRole('link', { name: 'team/quorvell' })).toHaveAttribute('rel', 'noopener noreferrer');

    expect(fetchMock.mock.calls.map(([url]) => String(url)).sort()).toEqual([CHANGELOG_URL, LATEST_URL].sort());
    for (const [, init] of fetchMock.mock.calls) {
      expect(init).toMatchObject({ cache: 'no-store', credentials: 'omit' });
      expect(init?.signal).toBeInstanceOf(AbortSignal);
    }
  });

  it.each<[LocaleId, string, string]>([
    ['en-US', 'Update available: v0.2.0', 'Second release'],
    ['zh-TW', '發現新版本 v0.2.0', '第二版'],
  ])('speaks %s', async (locale, chip, summary) => {
    stubSite(bySite(() => json(LATEST), () => json(CHANGELOG)));
    renderAbout('0.1.0', locale);
    expect(await screen.findByText(chip)).toBeInTheDocument();
    expect(screen.getByText(summary)).toBeInTheDocument();
    // The changelog title has only an English entry, which every locale falls back to.
    expect(screen.getByText('Second')).toBeInTheDocument();
  });

  it('offers this platform installer for the update', async () => {
    stubSite(bySite(() => json(LATEST), () => json(CHANGELOG)));
    vi.stubGlobal('navigator', { ...navigator, userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' });
    renderAbout();
    expect(await screen.findByRole('link', { name: '下载新版 v0.2.0' })).toHaveAttribute('href', 'https://site.test/q.deb');
  });

  it('ignores a release record without a latest version while a valid changelog still counts as online', async () => {
    stubSite(bySite(() => json({ ...LATEST, latest_version: undefined }), () => json(CHANGELOG)));
    renderAbout();
    expect(await screen.findByText('已从官网实时同步最新版本与更新日志')).toBeInTheDocument();
    expect(screen.getByText('当前已是最新版本')).toBeInTheDocument();
    expect(screen.getByText('Second')).toBeInTheDocument();
  });

  it('never links anything but web and mail addresses from the site', async () => {
    stubSite(bySite(() => json({ ...LATEST, website_url: 'javascript:alert(1)', email: 'x@y?body=z', repo_url: 'file:///etc/passwd' }), () => json(CHANGELOG)));
    renderAbout();
    await screen.findByText('发现新版本 v0.2.0');
    const hrefs = screen.getAllByRole('link').map((link) => link.getAttribute('href') ?? '');
    expect(hrefs.every((href) => /^(https?:|mailto:)/.test(href))).toBe(true);
    expect(screen.getByRole('link', { name: new URL(SITE_URL).host })).toBeInTheDocument();
  });
});

describe('AboutPage without the site', () => {
  it('shows the offline state with the built-in release when the network is down', async () => {
    stubSite(() => Promise.reject(new TypeError('Failed to fetch')));
    renderAbout(null);
    expect(await screen.findByText(offlineText)).toBeInTheDocument();
    expect(screen.getByText(/^当前安装版本：v0\.1\.0 · 官网最新版本：v0\.1\.0 · 发布日期：2026-12-10$/)).toBeInTheDocument();
    expect(screen.getByText('当前已是最新版本')).toBeInTheDocument();
    expect(screen.getByText('首个正式预览版发布')).toBeInTheDocument();
    expect(screen.getByText(/^优化 macOS 原生系统通知通道/)).toBeInTheDocument();
  });

  it.each([
    ['a server error', () => new Response('oops', { status: 500 })],
    ['invalid JSON', () => new Response('{not json')],
    ['an empty changelog and a bare list', () => json({ releases: [] })],
  ])('keeps the built-in info on %s', async (_case, answer) => {
    stubSite(answer);
    renderAbout();
    expect(await screen.findByText(offlineText)).toBeInTheDocument();
    expect(screen.getByText('首个正式预览版发布')).toBeInTheDocument();
  });

  it('gives up after 8 seconds and then shows the built-in info', async () => {
    vi.useFakeTimers();
    stubSite(
      (_url, init) =>
        new Promise<Response>((_resolve, reject) => {
          init.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
        }),
    );
    renderAbout();
    await act(() => vi.advanceTimersByTimeAsync(7_999));
    expect(screen.getByText('正在检查官网版本...')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '检查更新' })).toBeDisabled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(screen.getByText(offlineText)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '检查更新' })).toBeEnabled();
  });

  it('refuses a release record over 256 KB even though it is valid JSON', async () => {
    const padded = { ...LATEST, latest_version: '9.9.9', padding: 'x'.repeat(SITE_FETCH_MAX_BYTES) };
    stubSite(bySite(() => json(padded), () => new Response('', { status: 404 })));
    renderAbout();
    expect(await screen.findByText(offlineText)).toBeInTheDocument();
    expect(screen.queryByText(/9\.9\.9/)).not.toBeInTheDocument();
  });

  it('stops reading an endless body soon after 256 KB', async () => {
    let sent = 0;
    const chunk = new Uint8Array(16 * 1024).fill(0x20);
    const endless = () =>
      new Response(
        new ReadableStream<Uint8Array>({
          pull(controller) {
            sent += chunk.byteLength;
            controller.enqueue(chunk);
          },
        }),
      );
    stubSite(bySite(endless, () => json({})));
    renderAbout();
    expect(await screen.findByText(offlineText)).toBeInTheDocument();
    expect(sent).toBeGreaterThan(SITE_FETCH_MAX_BYTES);
    expect(sent).toBeLessThanOrEqual(SITE_FETCH_MAX_BYTES + 4 * chunk.byteLength);
  });

  it('checks again on the button and turns online when the site comes back', async () => {
    let up = false;
    stubSite((url) => (up ? bySite(() => json(LATEST), () => json(CHANGELOG))(url, {}) : Promise.reject(new TypeError('offline'))));
    renderAbout();
    const user = userEvent.setup();
    await screen.findByText(offlineText);
    up = true;
    await user.click(screen.getByRole('button', { name: '检查更新' }));
    expect(await screen.findByText('发现新版本 v0.2.0')).toBeInTheDocument();
    const status = screen.getByRole('status');
    expect(within(status).getByText(/检查时间：/)).toBeInTheDocument();
  });
});
