import { Check, Copy, ExternalLink, GitBranch, Globe, Mail } from 'lucide-react';
import type { ReactNode } from 'react';
import { useCopyFeedback } from '../../core/components/use-copy-feedback';
import { useLocale } from '../../core/locale/locale-context';
import { mailLink, OUTSIDE_LINK, repositoryPath, webLink, withoutScheme } from './outside-link';
import type { ReleaseRecord } from './release-types';
import { REPOSITORY_URL, SITE_URL, SUPPORT_EMAIL } from './site-addresses';

const COPIED_MARK_MS = 1_600;
const ignoreCopyFailure = () => {};
const ICON_BUTTON = 'rounded-md border border-slate-700 p-1.5 text-slate-300 hover:bg-slate-800';

function ContactCard({ icon, title, children }: { icon: ReactNode; title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="qv-surface-card min-w-0 rounded-xl border border-slate-800 bg-slate-900 p-4">
      <h3 className="mb-2 flex items-center gap-2 text-sm font-semibold text-slate-200">
        {icon}
        {title}
      </h3>
      <div className="flex min-w-0 items-center gap-2">{children}</div>
    </section>
  );
}

function OpenButton({ href, label }: { href: string; label: string }) {
  return (
    <a href={href} {...OUTSIDE_LINK} title={label} aria-label={label} className={ICON_BUTTON}>
      <ExternalLink size={14} aria-hidden="true" />
    </a>
  );
}

/** Website, support mail and source repository, each with copy or open buttons. */
export function ContactCards({ release }: { release: ReleaseRecord }) {
  const { tx } = useLocale();
  const { copiedKey, copy } = useCopyFeedback(ignoreCopyFailure, COPIED_MARK_MS);
  const site = webLink(release.website_url) ?? SITE_URL;
  const email = mailLink(release.email) ? release.email : SUPPORT_EMAIL;
  const repository = webLink(release.repo_url) ?? REPOSITORY_URL;

  const copyButton = (key: string, value: string, label: string) => (
    <button type="button" onClick={() => void copy(key, value)} title={label} aria-label={label} className={ICON_BUTTON}>
      {copiedKey === key ? <Check size={14} aria-hidden="true" /> : <Copy size={14} aria-hidden="true" />}
    </button>
  );
  const linkClass = 'min-w-0 flex-1 truncate text-sm text-indigo-300 hover:underline';

  return (
    <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
      <ContactCard icon={<Globe size={16} aria-hidden="true" />} title={tx('官方网站', 'Official Website')}>
        <a href={site} {...OUTSIDE_LINK} className={linkClass}>
          {withoutScheme(site)}
        </a>
        {copyButton('site', site, tx('复制地址', 'Copy URL'))}
        <OpenButton href={site} label={tx('打开官网', 'Open Website')} />
      </ContactCard>
      <ContactCard icon={<Mail size={16} aria-hidden="true" />} title={tx('联系与支持邮箱', 'Support Email')}>
        <a href={mailLink(email) ?? undefined} className={linkClass}>
          {email}
        </a>
        {copyButton('email', email, tx('复制邮箱', 'Copy Email'))}
      </ContactCard>
      <ContactCard icon={<GitBranch size={16} aria-hidden="true" />} title={tx('开源代码仓库', 'Source Repository')}>
        <a href={repository} {...OUTSIDE_LINK} className={linkClass}>
          {repositoryPath(repository)}
        </a>
        <OpenButton href={repository} label={tx('打开仓库', 'Open Repository')} />
      </ContactCard>
    </div>
  );
}
