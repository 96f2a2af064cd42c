import { act, cleanup, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { getAuthToken, getServerUrl, setAuthToken, setServerUrl } from '../../core/api/connection-store';
import type { LocaleId } from '../../core/locale/locales';
import { installFakeBridge } from '../../core/testing/fake-bridge';
import { requestsTo, stubEngine } from '../../core/testing/fake-engine';
import { renderWithProviders } from '../../core/testing/render-app';
import { SettingsPage } from './settings-page';
import { QR_POLL_INTERVAL_MS } from './use-wechat-link';

const STORED = {
  obsidian_vault_path: '/home/me/Vault',
  obsidian_managed_prefix: 'Quorvell',
  bark_url: '',
  tailscale_base_url: '',
  backup_git_enabled: false,
  ui_locale: 'en-US',
  ui_theme: 'scifi',
  wechat_ilink_base_url: 'https://ilink.test',
  obsidian_vault_suggested_path: '/home/me/Documents/ObsidianVault',
};
const PAIRING = {
  lan_ip: '192.168.1.20',
  lan_url: 'http://192.168.1.20:18790',
  pairing_url: 'http://192.168.1.20:18790/?token=qv_pair',
  pairing_qr_svg: 'data:image/svg+xml;base64,PHN2Zy8+',
  ios_shortcut_endpoint: 'http://192.168.1.20:18790/api/v1/inbox',
};
const LOGS = [
  { id: '3', status: 'failed', backup_type: 'obsidian_git', detail: 'push refused', created_at: '2026-12-14T10:00:00+08:00' },
  { id: '2', status: 'success', backup_type: 'sqlite', detail: 'done', created_at: '2026-12-13T09:30:05+08:00' },
];
const LOCAL_STATUS = {
  mode: 'local',
  remote_url: '',
  remote_token: '',
  active_base_url: 'http://127.0.0.1:18790',
  sidecar_available: true,
  launchd_installed: false,
  daemon_running: true,
};

type Routes = Parameters<typeof stubEngine>[0];

function engine(overrides: Routes = {}) {
  return stubEngine({
    'GET /api/v1/settings': () => STORED,
    'GET /api/v1/settings/pairing': () => PAIRING,
    'GET /api/v1/backup/logs': () => LOGS,
    'GET /api/v1/wechat/status': () => ({ status: 'not_linked', has_context_token: false }),
    'PUT /api/v1/settings': () => STORED,
    ...overrides,
  });
}

function renderPage(locale: LocaleId = 'zh-CN') {
  localStorage.setItem('quorvell_locale', locale);
  const onTokenChanged = vi.fn();
  renderWithProviders(<SettingsPage health={{ status: 'ok', version: '0.1.0', sqlite_status: 'ok', last_backup_at: null }} onTokenChanged={onTokenChanged} />);
  return { onTokenChanged, user: userEvent.setup() };
}

const bodyOf = (request: { body: unknown }) => JSON.parse(String(request.body)) as Record<string, unknown>;

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  delete window.__QUORVELL_BRIDGE__;
  delete (document as Partial<Document>).execCommand;
});

describe('Loading the page', () => {
  it('outside the shell calls no shell command and names the origin it is served from', async () => {
    const requests = engine();
    renderPage();
    expect(await screen.findByDisplayValue('/home/me/Vault')).toBeInTheDocument();
    expect(screen.getByText(/当前通过浏览器 \/ PWA 访问，已自动同源连接至 http:\/\/localhost/)).toBeInTheDocument();
    expect(screen.getByText('Web / PWA 同源直连')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /本机独立引擎/ })).toBeNull();
    for (const path of ['/api/v1/settings', '/api/v1/settings/pairing', '/api/v1/backup/logs', '/api/v1/wechat/status']) {
      expect(requestsTo(requests, 'GET', path)).toHaveLength(1);
    }
  });

  it('keeps every other answer when one fails', async () => {
    engine({ 'GET /api/v1/settings/pairing': () => { throw new Error('引擎暂时不可用'); } });
    renderPage();
    expect(await screen.findByText('引擎暂时不可用')).toBeInTheDocument();
    expect(await screen.findByDisplayValue('/home/me/Vault')).toBeInTheDocument();
    expect(screen.getByText('push refused')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '保存设置' })).toBeEnabled();
  });

  it('cannot save before a settings record arrived, so defaults never overwrite what is stored', async () => {
    const requests = engine({ 'GET /api/v1/settings': () => { throw new Error('设置读取失败'); } });
    const { user } = renderPage();
    expect(await screen.findByText('设置读取失败')).toBeInTheDocument();
    expect(screen.getByText('push refused')).toBeInTheDocument();
    const save = screen.getByRole('button', { name: '保存设置' });
    expect(save).toBeDisabled();
    await user.type(screen.getByRole('textbox', { name: '受管子目录前缀' }), '{Enter}');
    expect(requestsTo(requests, 'PUT', '/api/v1/settings')).toHaveLength(0);
  });
});

describe('Saving settings', () => {
  it('sends the stored record back with the edits and the current locale and theme, never the read-only suggestion', async () => {
    const requests = engine();
    const { user } = renderPage();
    await screen.findByDisplayValue('/home/me/Vault');
    const vault = screen.getByRole('textbox', { name: 'Obsidian Vault 根目录绝对路径' });
    expect(vault).toHaveAttribute('placeholder', '/home/me/Documents/ObsidianVault');
    await user.clear(vault);
    await user.type(vault, '/home/me/Notes');
    await user.click(screen.getByRole('checkbox', { name: '备份时自动对 Obsidian Vault 执行 Git Commit & Push' }));
    await user.click(screen.getByRole('button', { name: '保存设置' }));
    expect(await screen.findByText('系统设置已保存并立即生效。')).toBeInTheDocument();
    const [put] = requestsTo(requests, 'PUT', '/api/v1/settings');
    expect(bodyOf(put!)).toEqual({
      obsidian_vault_path: '/home/me/Notes',
      obsidian_managed_prefix: 'Quorvell',
      bark_url: '',
      tailscale_base_url: '',
      backup_git_enabled: true,
      ui_locale: 'zh-CN',
      ui_theme: 'default',
      wechat_ilink_base_url: 'https://ilink.test',
    });
    // Saved, then loaded again.
    expect(requestsTo(requests, 'GET', '/api/v1/settings')).toHaveLength(2);
  });

  it('shows the engine refusal and keeps what was typed', async () => {
    engine({ 'PUT /api/v1/settings': () => { throw new Error('obsidian_vault_path must be an absolute path.'); } });
    const { user } = renderPage('en-US');
    await screen.findByDisplayValue('/home/me/Vault');
    const vault = screen.getByRole('textbox', { name: 'Obsidian Vault Absolute Path' });
    await user.clear(vault);
    await user.type(vault, 'relative/notes');
    await user.click(screen.getByRole('button', { name: 'Save Settings' }));
    expect(await screen.findByText('obsidian_vault_path must be an absolute path.')).toBeInTheDocument();
    expect(vault).toHaveValue('relative/notes');
  });
});

describe('Backups', () => {
  it('counts the newest successful row as the last backup and reloads the log after a run', async () => {
    let logs = LOGS;
    const requests = engine({
      'GET /api/v1/backup/logs': () => logs,
      'POST /api/v1/backup/run': () => {
        logs = [{ id: '4', status: 'success', backup_type: 'sqlite', detail: 'fresh', created_at: '2026-12-14T11:22:33+08:00' }, ...LOGS];
        return logs[0];
      },
    });
    const { user } = renderPage();
    expect(await screen.findByText(/最近备份：2026-12-13 09:30:05/)).toBeInTheDocument();
    const log = screen.getByRole('list', { name: '备份日志' });
    expect(within(log).getAllByRole('listitem')[0]).toHaveTextContent('failedobsidian_gitpush refused2026-12-14 10:00:00');
    await user.click(screen.getByRole('button', { name: '立即执行数据备份' }));
    expect(await screen.findByText('备份完成。')).toBeInTheDocument();
    expect(await screen.findByText(/最近备份：2026-12-14 11:22:33/)).toBeInTheDocument();
    expect(requestsTo(requests, 'POST', '/api/v1/backup/run')).toHaveLength(1);
  });

  it('reads Never without any successful backup', async () => {
    engine({ 'GET /api/v1/backup/logs': () => [LOGS[0]] });
    renderPage('en-US');
    expect(await screen.findByText(/Last backup: Never/)).toBeInTheDocument();
  });
});

describe('Pairing', () => {
  it('shows the engine note in amber above the QR and the addresses', async () => {
    engine({ 'GET /api/v1/settings/pairing': () => ({ ...PAIRING, lan_ip: '', lan_url: '', pairing_note: 'The engine listens on loopback only.' }) });
    renderPage();
    const note = await screen.findByRole('note');
    expect(note).toHaveTextContent('The engine listens on loopback only.');
    const qr = screen.getByRole('img', { name: 'iPhone PWA Pairing QR' });
    expect(note.compareDocumentPosition(qr) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(screen.queryByText(/本机局域网 IP:/)).toBeNull();
    expect(screen.queryByText('局域网直连地址：')).toBeNull();
  });

  it('copies through a selected hidden field when the clipboard API is missing', async () => {
    engine();
    const { user } = renderPage();
    Object.defineProperty(navigator, 'clipboard', { value: undefined, configurable: true });
    let copied = '';
    document.execCommand = vi.fn(() => {
      const field = document.querySelector('textarea')!;
      copied = field.value.slice(field.selectionStart, field.selectionEnd);
      return true;
    });
    await user.click(await screen.findByRole('button', { name: '复制链接' }));
    expect(copied).toBe(PAIRING.pairing_url);
    expect(screen.getByText('已复制 iPhone 配对链接到剪贴板。')).toBeInTheDocument();
    expect(document.querySelector('textarea')).toBeNull();
  });
});

describe('The token field', () => {
  it('applies on Enter, even empty, and makes the frame reconnect', async () => {
    engine();
    setAuthToken('qv_old');
    const { user, onTokenChanged } = renderPage();
    const field = await screen.findByLabelText('鉴权令牌');
    expect(field).toHaveValue('qv_old');
    await user.clear(field);
    await user.type(field, '  qv_new {Enter}');
    expect(getAuthToken()).toBe('qv_new');
    expect(onTokenChanged).toHaveBeenCalledTimes(1);
    expect(screen.getByText('本地 Token 已更新。')).toBeInTheDocument();
    await user.clear(field);
    await user.click(screen.getByRole('button', { name: '应用 Token' }));
    expect(getAuthToken()).toBe('');
  });
});

function inShell(status = LOCAL_STATUS, handlers: Parameters<typeof installFakeBridge>[0] = {}) {
  return installFakeBridge({
    get_desktop_connection_config: () => status,
    read_local_auth_token: () => 'qv_local',
    ...handlers,
  });
}

describe('Inside the shell', () => {
  it('tests the remote server on Enter with the inputs as typed, without switching', async () => {
    engine();
    const bridge = inShell(LOCAL_STATUS, {
      test_server_connection: () => ({ ok: true, health_ok: true, auth_ok: true, version: '0.2.0', detail: '连接成功' }),
    });
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: /云端自建服务器/ }));
    const test = screen.getByRole('button', { name: '测试云端连通' });
    expect(test).toBeDisabled();
    await user.type(screen.getByRole('textbox', { name: '云端服务器地址（推荐 HTTPS）' }), ' https://cloud.test/ ');
    await user.type(screen.getByLabelText('云端鉴权令牌（QUORVELL_AUTH_TOKEN）'), ' qv_cloud {Enter}');
    expect(await screen.findByText('连接成功 (v0.2.0)')).toBeInTheDocument();
    expect(bridge.calls.filter((c) => c.command === 'test_server_connection').map((c) => c.args)).toEqual([
      { serverUrl: ' https://cloud.test/ ', token: ' qv_cloud ' },
    ]);
    expect(bridge.commands()).not.toContain('set_desktop_connection_config');
  });

  it.each([
    ['a typed token', 'qv_cloud', { url: '', token: 'qv_local' }, 'qv_cloud'],
    ['the stored token of the same server', '', { url: 'https://cloud.test', token: 'qv_cloud_kept' }, 'qv_cloud_kept'],
  ])('switches to a remote server with %s, sent trimmed', async (_, typed, stored, sent) => {
    engine();
    setServerUrl(stored.url);
    setAuthToken(stored.token);
    const bridge = inShell(LOCAL_STATUS, {
      set_desktop_connection_config: (args) => ({
        ...LOCAL_STATUS,
        mode: 'remote',
        remote_url: args.remoteUrl,
        remote_token: args.remoteToken,
        active_base_url: args.remoteUrl,
      }),
    });
    const { user, onTokenChanged } = renderPage();
    await user.click(await screen.findByRole('button', { name: /云端自建服务器/ }));
    await user.type(screen.getByRole('textbox', { name: '云端服务器地址（推荐 HTTPS）' }), ' https://cloud.test ');
    if (typed) await user.type(screen.getByLabelText('云端鉴权令牌（QUORVELL_AUTH_TOKEN）'), ` ${typed} `);
    await user.click(screen.getByRole('button', { name: '应用并切换到云端' }));
    expect(await screen.findByText('已切换为云端服务器：https://cloud.test')).toBeInTheDocument();
    expect(bridge.calls.find((c) => c.command === 'set_desktop_connection_config')!.args).toEqual({
      mode: 'remote',
      remoteUrl: 'https://cloud.test',
      remoteToken: sent,
    });
    expect(getServerUrl()).toBe('https://cloud.test');
    expect(getAuthToken()).toBe(sent);
    expect(onTokenChanged).toHaveBeenCalledTimes(1);
    expect(screen.getByText('云端模式')).toBeInTheDocument();
  });

  it.each([
    ['the local engine token', '', 'qv_local'],
    ['a token stored for another server', 'https://other.test', 'qv_other'],
  ])('does not hand %s to a remote server: it asks for that server token', async (_, storedUrl, storedToken) => {
    engine();
    setServerUrl(storedUrl);
    setAuthToken(storedToken);
    const bridge = inShell();
    const { user, onTokenChanged } = renderPage();
    await user.click(await screen.findByRole('button', { name: /云端自建服务器/ }));
    await user.type(screen.getByRole('textbox', { name: '云端服务器地址（推荐 HTTPS）' }), 'https://cloud.test');
    await user.click(screen.getByRole('button', { name: '应用并切换到云端' }));
    expect(await screen.findByText(/请填写该云端服务器的鉴权令牌/)).toBeInTheDocument();
    expect(bridge.commands()).not.toContain('set_desktop_connection_config');
    expect(getAuthToken()).toBe(storedToken);
    expect(onTokenChanged).not.toHaveBeenCalled();
  });

  it('switches back to the local engine and adopts its token', async () => {
    engine();
    setServerUrl('https://cloud.test');
    setAuthToken('qv_cloud');
    const remote = { ...LOCAL_STATUS, mode: 'remote', remote_url: 'https://cloud.test', remote_token: 'qv_cloud' };
    inShell(remote, { set_desktop_connection_config: () => LOCAL_STATUS });
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: /本机独立引擎/ }));
    await user.click(screen.getByRole('button', { name: '切换回本机引擎' }));
    expect(await screen.findByText('已切换为本机独立引擎 (127.0.0.1:18790)')).toBeInTheDocument();
    expect(getServerUrl()).toBe('');
    expect(getAuthToken()).toBe('qv_local');
  });

  it.each<LocaleId>(['zh-CN', 'zh-TW', 'en-US'])('shows the shell refusal of autostart unchanged in %s', async (locale) => {
    engine();
    inShell(LOCAL_STATUS, {
      set_launchd_autostart: () => {
        throw new Error('当前构建未内置引擎，无法开启常驻');
      },
    });
    const { user } = renderPage(locale);
    await user.click(await screen.findByRole('button', { name: locale === 'en-US' ? 'Enable 24/7 Autostart' : /7×24 常駐|7×24 常驻/ }));
    expect(await screen.findByText('当前构建未内置引擎，无法开启常驻')).toBeInTheDocument();
  });

  it.each([
    ['Linux', 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', 'zh-CN', '开机自启与 7×24 后台常驻（systemd 用户服务）', '数据全部留在这台电脑'],
    ['Linux', 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', 'en-US', '7×24 Background Autostart (systemd user service)', 'All data stays on this computer'],
    ['macOS', 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15', 'en-US', '7×24 Background Autostart (macOS launchd)', 'All data stays on this Mac'],
  ] as const)('names the service manager and the computer of %s (%s)', async (_, userAgent, locale, autostart, local) => {
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(userAgent);
    engine();
    inShell();
    renderPage(locale);
    expect(await screen.findByText(autostart)).toBeInTheDocument();
    expect(screen.getByText(new RegExp(local))).toBeInTheDocument();
  });

  it('hides the autostart row without a bundled engine', async () => {
    engine();
    inShell({ ...LOCAL_STATUS, sidecar_available: false });
    renderPage('en-US');
    expect(await screen.findByText(/Dev external daemon/)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /Autostart/ })).toBeNull();
  });
});

describe('Linking the messaging bot', () => {
  async function startQr(poll: () => unknown) {
    const requests = engine({
      'POST /api/v1/wechat/login/qr': () => ({ qrcode: 'qr-1', qrcode_svg: 'data:image/svg+xml;base64,PHN2Zy8+' }),
      'GET /api/v1/wechat/login/poll': poll,
    });
    const { user } = renderPage();
    const button = await screen.findByRole('button', { name: '生成微信扫码绑定二维码' });
    vi.useFakeTimers();
    await act(async () => {
      button.click();
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(screen.getByRole('img', { name: 'WeChat ClawBot Login QR' })).toBeInTheDocument();
    const polls = () => requestsTo(requests, 'GET', '/api/v1/wechat/login/poll').length;
    return { polls, user };
  }

  const tick = (ms = QR_POLL_INTERVAL_MS) => act(() => vi.advanceTimersByTimeAsync(ms));

  it('polls every 2.2 s, and gives a forgotten QR up after 8 minutes', async () => {
    const { polls } = await startQr(() => ({ scan_status: 'wait' }));
    await tick();
    await tick();
    expect(polls()).toBe(2);
    await tick(8 * 60 * 1000);
    const counted = polls();
    expect(screen.getByText('二维码已过期，请点击「生成二维码」重新获取。')).toBeInTheDocument();
    await tick(60_000);
    expect(polls()).toBe(counted);
    expect(counted).toBeLessThanOrEqual(Math.ceil((8 * 60 * 1000) / QR_POLL_INTERVAL_MS) + 1);
    expect(screen.getByRole('img', { name: 'WeChat ClawBot Login QR' })).toBeInTheDocument();
  });

  it('follows a scan to the confirmation, then stops polling and shows the linked state', async () => {
    let answer: unknown = { scan_status: 'scaned' };
    const { polls } = await startQr(() => answer);
    await tick();
    expect(screen.getByText('已扫码，请在微信客户端点击「确认」...')).toBeInTheDocument();
    answer = { scan_status: 'confirmed', bot_status: { status: 'connected', has_context_token: false, ilink_bot_id: 'bot-9' } };
    await tick();
    expect(screen.getByText(/微信 ClawBot 绑定成功/)).toBeInTheDocument();
    expect(screen.queryByRole('img', { name: 'WeChat ClawBot Login QR' })).toBeNull();
    expect(screen.getByText('已扫码 · 待微信发首条消息激活推送')).toBeInTheDocument();
    expect(screen.getByText(/Bot ID: bot-9/)).toBeInTheDocument();
    const counted = polls();
    await tick(10 * QR_POLL_INTERVAL_MS);
    expect(polls()).toBe(counted);
  });

  it('keeps polling through failed polls and stops on expiry', async () => {
    let answer: () => unknown = () => { throw new Error('down'); };
    const { polls } = await startQr(() => answer());
    await tick();
    await tick();
    expect(screen.queryByText('down')).toBeNull();
    answer = () => ({ scan_status: 'expired' });
    await tick();
    expect(screen.getByText('二维码已过期，请点击「生成二维码」重新获取。')).toBeInTheDocument();
    const counted = polls();
    await tick(5 * QR_POLL_INTERVAL_MS);
    expect(polls()).toBe(counted);
  });

  it('stops polling when the page is left', async () => {
    const { polls } = await startQr(() => ({ scan_status: 'wait' }));
    await tick();
    const counted = polls();
    cleanup();
    await tick(10 * QR_POLL_INTERVAL_MS);
    expect(polls()).toBe(counted);
  });

  it.each([
    [true, '微信测试推送成功：sent to bot-9'],
    [false, '微信推送提示：not linked yet'],
  ])('reports a test push (ok %s) and disconnects', async (ok, banner) => {
    const linked = { status: 'connected', has_context_token: true, ilink_bot_id: 'bot-9', last_user_msg_at: null };
    const requests = engine({
      'GET /api/v1/wechat/status': () => linked,
      'POST /api/v1/wechat/test': () => ({ ok, detail: ok ? 'sent to bot-9' : 'not linked yet' }),
      'POST /api/v1/wechat/disconnect': () => ({ status: 'not_linked' }),
    });
    const { user } = renderPage();
    expect(await screen.findByText('在线双向就绪')).toBeInTheDocument();
    expect(screen.getByText(/尚未收到消息/)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '发送微信测试消息' }));
    expect(await screen.findByText(banner)).toBeInTheDocument();
    expect(requestsTo(requests, 'GET', '/api/v1/wechat/status').length).toBeGreaterThanOrEqual(2);
    await user.click(screen.getByRole('button', { name: '解除绑定' }));
    expect(await screen.findByText('已解除微信 ClawBot 绑定。')).toBeInTheDocument();
    expect(screen.getByText('未绑定')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: '发送微信测试消息' })).toBeNull();
  });

  it('reads not linked, without a banner, from an engine that has no bot channel', async () => {
    engine({ 'GET /api/v1/wechat/status': () => { throw new Error('No such endpoint.'); } });
    renderPage('en-US');
    expect(await screen.findByDisplayValue('/home/me/Vault')).toBeInTheDocument();
    expect(screen.getByText('Not Linked')).toBeInTheDocument();
    expect(screen.getByRole('checkbox', { name: 'Enable proactive WeChat push' })).toBeChecked();
    expect(screen.queryByText('No such endpoint.')).toBeNull();
  });
});
