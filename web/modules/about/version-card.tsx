import { Download } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { pickLocalised } from './localised-text';
import { OUTSIDE_LINK, webLink } from './outside-link';
import { platformDownloadKey } from './platform-download';
import type { DownloadKey, ReleaseRecord } from './release-types';

interface Props {
  release: ReleaseRecord;
  installed: string;
  updateAvailable: boolean;
}

function DownloadButton({ release, updateAvailable }: Omit<Props, 'installed'>) {
  const { tx } = useLocale();
  const key = platformDownloadKey(navigator.userAgent);
  const entry = release.downloads[key];
  const href = entry?.available ? webLink(entry.url) : null;
  if (!entry || !href) return null;
  const latest = release.latest_version;
  const label = updateAvailable
    ? tx(`下载新版 v${latest}`, `Download v${latest}`)
    : key === 'macos_arm64'
      ? tx('下载 Mac (M 芯片) 安装包', 'Download Mac (Apple Silicon)')
      : tx(`下载 ${entry.label} 安装包`, `Download ${entry.label}`);
  return (
    <a href={href} {...OUTSIDE_LINK} className="inline-flex items-center gap-1.5 rounded-lg bg-indigo-600 px-3 py-1.5 text-sm text-white hover:bg-indigo-500">
      <Download size={14} aria-hidden="true" />
      {label}
    </a>
  );
}

function AvailabilityChips({ release }: { release: ReleaseRecord }) {
  const { tx } = useLocale();
  const availability = (key: DownloadKey, soon: string) =>
    release.downloads[key]?.available ? tx('已提供', 'Available') : soon;
  const comingSoon = tx('预留 · 敬请期待', 'Coming Soon');
  const chips: [string, string][] = [
    [tx('macOS M 系列芯片：', 'macOS Apple Silicon: '), availability('macos_arm64', tx('筹备中', 'Soon'))],
    [tx('macOS Intel 芯片：', 'macOS Intel: '), availability('macos_x64', comingSoon)],
    [tx('Windows 10/11：', 'Windows 10/11: '), availability('windows_x64', comingSoon)],
    [tx('Linux (x64)：', 'Linux (x64): '), availability('linux_x64', comingSoon)],
  ];
  return (
    <ul className="flex flex-wrap gap-2 text-xs">
      {chips.map(([name, value]) => (
        <li key={name} className="rounded-full border border-slate-700 px-2.5 py-1 text-slate-300">
          {name}
          {value}
        </li>
      ))}
    </ul>
  );
}

/** Installed and latest versions, the release summary and where installers can be had. */
export function VersionCard({ release, installed, updateAvailable }: Props) {
  const { tx, locale } = useLocale();
  const title = tx('版本信息与安装包获取', 'Version & Downloads');
  return (
    <section aria-label={title} className="qv-surface-card space-y-3 rounded-xl border border-slate-800 bg-slate-900 p-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <h3 className="text-sm font-semibold text-slate-200">{title}</h3>
          <p className="mt-1 text-sm text-slate-400">
            {tx('当前安装版本：', 'Installed: ')}v{installed} · {tx('官网最新版本：', 'Latest: ')}v{release.latest_version}
            {release.released_at ? ` · ${tx('发布日期：', 'Released: ')}${release.released_at}` : ''}
          </p>
        </div>
        <DownloadButton release={release} updateAvailable={updateAvailable} />
      </div>
      <p className="whitespace-pre-wrap rounded-lg bg-slate-800/60 p-3 text-sm text-slate-300">{pickLocalised(release.summary, locale)}</p>
      <AvailabilityChips release={release} />
    </section>
  );
}
