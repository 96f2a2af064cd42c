import { Cloud, HardDrive, Save, Zap } from 'lucide-react';
import type { FormEvent } from 'react';
import { isDesktopShell } from '../../core/api/desktop-bridge';
import { INPUT, LABEL, PRIMARY_BUTTON, SAVE_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { Badge, SectionCard } from './section-card';
import { useHostText } from './host-wording';
import type { BackendMode, BackendModeState } from './use-backend-mode';

function ModeCard({ mode, title, body, state }: { mode: BackendMode; title: string; body: string; state: BackendModeState }) {
  const active = state.selectedMode === mode;
  return (
    <button
      type="button"
      aria-pressed={active}
      onClick={() => state.setSelectedMode(mode)}
      className={`rounded-lg border p-3 text-left transition-colors ${active ? 'border-indigo-500 bg-indigo-500/10' : 'border-slate-700 hover:bg-slate-800'}`}
    >
      <span className="block text-sm font-medium text-slate-100">{title}</span>
      <span className="mt-1 block text-xs text-slate-400">{body}</span>
    </button>
  );
}

function LocalPanel({ state }: { state: BackendModeState }) {
  const text = useHostText();
  const { status, busy } = state;
  const bundled = status?.sidecar_available === true;
  const installed = status?.launchd_installed === true;
  return (
    <div className="space-y-3 text-sm text-slate-300">
      <p className="break-words">
        {text('当前地址：', 'Endpoint: ')}
        <code className="text-indigo-300">http://127.0.0.1:18790</code>
        {' · '}
        {bundled ? text('内嵌引擎已就绪', 'Embedded sidecar ready') : text('开发模式外部守护进程', 'Dev external daemon')}
      </p>
      {status && status.mode !== 'local' && (
        <button type="button" disabled={busy} onClick={() => void state.applyMode('local')} className={SECONDARY_BUTTON}>
          {text('切换回本机引擎', 'Switch to Local')}
        </button>
      )}
      {bundled && (
        <div className="flex flex-wrap items-center justify-between gap-3 rounded-lg border border-slate-800 p-3">
          <div className="min-w-0">
            <p className="font-medium text-slate-200">{text('开机自启与 7×24 后台常驻（macOS launchd）', '7×24 Background Autostart (macOS launchd)')}</p>
            <p className="text-xs text-slate-400">
              {text('开启后即使完全退出桌面窗口，定时提醒、微信 ClawBot 与手机 PWA 仍持续在线。', 'Keep reminders, WeChat ClawBot & iPhone PWA online even when the desktop app is closed.')}
            </p>
          </div>
          <button
            type="button"
            disabled={busy}
            onClick={() => void state.toggleAutostart()}
            className={installed ? SAVE_BUTTON : PRIMARY_BUTTON}
          >
            {installed ? text('已开启常驻（点击关闭）', 'Autostart ON (Disable)') : text('一键开启 7×24 常驻', 'Enable 24/7 Autostart')}
          </button>
        </div>
      )}
    </div>
  );
}

function RemotePanel({ state }: { state: BackendModeState }) {
  const { tx } = useLocale();
  const { busy, testResult } = state;
  const disabled = busy || !state.remoteUrl.trim();
  // Enter in either field tests the server; switching takes the explicit button.
  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (!disabled) void state.testServer();
  };
  return (
    <form onSubmit={onSubmit} className="space-y-3">
      <label className="block space-y-1">
        <span className={LABEL}>{tx('云端服务器地址（推荐 HTTPS）', 'Cloud Server URL (HTTPS recommended)')}</span>
        <input value={state.remoteUrl} onChange={(event) => state.setRemoteUrl(event.target.value)} placeholder="https://quorvell.example.com" className={`${INPUT} font-mono`} />
      </label>
      <label className="block space-y-1">
        <span className={LABEL}>{tx('云端鉴权令牌（QUORVELL_AUTH_TOKEN）', 'Cloud Bearer Token')}</span>
        <input type="password" autoComplete="off" value={state.remoteToken} onChange={(event) => state.setRemoteToken(event.target.value)} placeholder="qv_…" className={INPUT} />
      </label>
      {testResult && (
        <p role="status" className={`rounded-lg border px-3 py-2 text-xs break-words ${testResult.ok ? 'border-emerald-500/40 bg-emerald-500/10 text-emerald-300' : 'border-rose-500/40 bg-rose-500/10 text-rose-300'}`}>
          {testResult.detail}
          {testResult.version ? ` (v${testResult.version})` : ''}
        </p>
      )}
      <div className="flex flex-wrap gap-2">
        <button type="submit" disabled={disabled} className={SECONDARY_BUTTON}>
          <Zap size={14} aria-hidden="true" />
          {tx('测试云端连通', 'Test Connection')}
        </button>
        <button type="button" disabled={disabled} onClick={() => void state.applyMode('remote')} className={PRIMARY_BUTTON}>
          <Save size={14} aria-hidden="true" />
          {tx('应用并切换到云端', 'Save & Connect to Cloud')}
        </button>
      </div>
    </form>
  );
}

/** Where the page's engine runs: the shell's local engine or a remote server. */
export function BackendModeSection({ state }: { state: BackendModeState }) {
  const { tx } = useLocale();
  const text = useHostText();
  const inShell = isDesktopShell();
  const badge = !inShell
    ? tx('Web / PWA 同源直连', 'Web / PWA Same-Origin')
    : state.status?.mode === 'remote'
      ? tx('云端模式', 'Cloud Mode')
      : tx('本机独立模式', 'Local Standalone');
  return (
    <SectionCard
      title={tx('服务运行模式（本机独立引擎 / 云端部署）', 'Backend Mode (Local Embedded / Cloud Server)')}
      icon={state.selectedMode === 'remote' ? Cloud : HardDrive}
      aside={<Badge tone="indigo">{badge}</Badge>}
    >
      {!inShell ? (
        <p className="text-sm break-words text-slate-300">
          {tx(
            `当前通过浏览器 / PWA 访问，已自动同源连接至 ${window.location.origin}。本机独立 DMG 与云端 Docker 部署均支持同一套前端与 API。`,
            `Connected via browser/PWA to ${window.location.origin}. Both standalone Mac DMG and Cloud Docker deployments share the same UI and API.`,
          )}
        </p>
      ) : (
        <>
          <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
            <ModeCard
              mode="local"
              state={state}
              title={tx('本机独立引擎（默认推荐）', 'Local Embedded Engine (Default)')}
              body={text('数据全部留在当前 Mac，自动启动 App 内置守护进程，无需云端服务器。', 'All data stays on this Mac. Auto-launches embedded daemon with zero cloud setup.')}
            />
            <ModeCard
              mode="remote"
              state={state}
              title={tx('云端自建服务器（Docker / VPS）', 'Cloud Self-Hosted Server (Docker / VPS)')}
              body={tx('连接到云端部署的 Quorvell 服务，多设备 7×24 随时同步（桌面端不启动本地引擎）。', 'Connect to your cloud Quorvell server for 24/7 multi-device sync.')}
            />
          </div>
          {state.selectedMode === 'remote' ? <RemotePanel state={state} /> : <LocalPanel state={state} />}
        </>
      )}
    </SectionCard>
  );
}
