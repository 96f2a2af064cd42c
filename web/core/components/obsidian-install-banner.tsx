import { Download, FolderCog, X } from 'lucide-react';
import { useState } from 'react';
import { openExternal } from '../api/desktop-bridge';
import type { HealthRecord } from '../frame/frame-types';
import { useLocale } from '../locale/locale-context';
import { readPreference, writePreference } from '../storage/local-preference';

export const OBSIDIAN_DISMISSED_KEY = 'quorvell_obsidian_install_dismissed_v1';
export const OBSIDIAN_DOWNLOAD_URL = 'https://obsidian.md/download';

interface Props {
  health: HealthRecord | null;
  /** Opens the settings section; the button shows only when given. */
  onConfigure?: () => void;
  /** The frame's form can be closed for good; the notes section's cannot. */
  dismissible?: boolean;
}

/** Suggests installing the notes application when the engine looked for it and found none. */
export function ObsidianInstallBanner({ health, onConfigure, dismissible = false }: Props) {
  const { tx } = useLocale();
  const [dismissed, setDismissed] = useState(
    () => dismissible && readPreference(OBSIDIAN_DISMISSED_KEY) === '1',
  );
  if (!health || health.obsidian_app_installed !== false || dismissed) return null;

  const downloadUrl = health.obsidian_download_url || OBSIDIAN_DOWNLOAD_URL;
  const dismiss = () => {
    setDismissed(true);
    writePreference(OBSIDIAN_DISMISSED_KEY, '1');
  };

  return (
    <aside className="qv-surface-card relative mb-4 rounded-xl border border-indigo-500/40 bg-indigo-950/40 p-4 text-sm">
      <h2 className="pr-8 font-semibold text-indigo-200">
        {tx(
          '未检测到本机安装 Obsidian，建议安装以解锁完整知识库体验',
          'Obsidian not detected locally — install it for the full knowledge-base experience',
        )}
      </h2>
      <p className="mt-1 text-slate-300">
        {tx(
          'Quorvell 的每日复盘归档、网页剪藏、投研深度档案、AI 对话导出与笔记双向同步均与 Obsidian 深度联动。安装 Obsidian 并创建本地笔记库（Vault）后，在「系统设置」填入目录即可自动同步。',
          'Daily reviews, web clipping, investing dossiers, AI chat exports, and two-way note sync work best with Obsidian. Install Obsidian, create a local vault, and set its folder in Settings.',
        )}
      </p>
      <div className="mt-3 flex flex-wrap items-center gap-2">
        <button
          type="button"
          onClick={() => void openExternal(downloadUrl)}
          className="inline-flex items-center gap-1 rounded-lg bg-indigo-600 px-3 py-1.5 text-xs font-medium text-white hover:bg-indigo-500"
        >
          <Download size={14} aria-hidden="true" />
          {tx('前往官网下载 Obsidian', 'Download Obsidian')}
        </button>
        <span className="font-mono text-xs text-slate-400">{downloadUrl}</span>
        {onConfigure && (
          <button
            type="button"
            onClick={onConfigure}
            className="inline-flex items-center gap-1 rounded-lg border border-slate-700 px-3 py-1.5 text-xs text-slate-200 hover:bg-slate-800"
          >
            <FolderCog size={14} aria-hidden="true" />
            {tx('配置 Vault 目录', 'Configure Vault')}
          </button>
        )}
      </div>
      {dismissible && (
        <button
          type="button"
          onClick={dismiss}
          title={tx('稍后再说', 'Dismiss for now')}
          aria-label={tx('关闭提示', 'Dismiss')}
          className="absolute top-3 right-3 rounded p-1 text-slate-400 hover:bg-slate-800 hover:text-slate-100"
        >
          <X size={16} aria-hidden="true" />
        </button>
      )}
    </aside>
  );
}
