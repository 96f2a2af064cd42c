import { History } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { pickLocalised } from './localised-text';
import type { ChangelogRecord } from './release-types';
import { CHANGELOG_URL, hostOf } from './site-addresses';

function ChangeTypeChip({ type }: { type: string }) {
  const { tx } = useLocale();
  const [label, colour] =
    type === 'new'
      ? [tx('新增', 'NEW'), 'bg-indigo-500/15 text-indigo-300']
      : type === 'fixed'
        ? [tx('修复', 'FIX'), 'bg-emerald-500/15 text-emerald-300']
        : [tx('优化', 'IMPROVED'), 'bg-sky-500/15 text-sky-300'];
  return <span className={`shrink-0 rounded px-1.5 py-0.5 text-[10px] font-semibold ${colour}`}>{label}</span>;
}

/** Every release of the changelog with its typed items; all of it shown as plain text. */
export function ChangelogCard({ changelog }: { changelog: ChangelogRecord }) {
  const { tx, locale } = useLocale();
  const title = tx('更新日志', 'Changelog');
  return (
    <section aria-label={title} className="qv-surface-card space-y-4 rounded-xl border border-slate-800 bg-slate-900 p-4">
      <h3 className="flex flex-wrap items-center gap-2 text-sm font-semibold text-slate-200">
        <History size={16} aria-hidden="true" />
        {title}
        <span className="break-all font-mono text-[11px] font-normal text-slate-500">{`${hostOf(CHANGELOG_URL)}/meta/changelog.json`}</span>
      </h3>
      {changelog.releases.map((release, index) => (
        <article key={`${release.version}-${index}`} className="space-y-2">
          <h4 className="flex flex-wrap items-center gap-2 text-sm">
            <span className="rounded-full bg-slate-800 px-2 py-0.5 font-mono text-xs text-slate-200">v{release.version}</span>
            <span className="font-medium text-slate-200">{pickLocalised(release.title, locale)}</span>
            <span className="text-xs text-slate-500">{release.released_at}</span>
          </h4>
          <ul className="space-y-1.5">
            {release.items.map((item, itemIndex) => (
              <li key={itemIndex} className="flex items-start gap-2 text-sm text-slate-300">
                <ChangeTypeChip type={item.type} />
                <span className="min-w-0 break-words">{pickLocalised(item.text, locale)}</span>
              </li>
            ))}
          </ul>
        </article>
      ))}
    </section>
  );
}
