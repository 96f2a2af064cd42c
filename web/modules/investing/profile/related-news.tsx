import { useLocale } from '../../../core/locale/locale-context';
import { sentimentBadge } from '../sentiment';
import { OutsideLink, SectionTitle } from './profile-bits';
import type { RelatedNews } from './profile-types';

/** The user's own news items that matched the asset. */
export function RelatedNewsSection({ news }: { news: RelatedNews[] }) {
  const { tx } = useLocale();
  const title = `${tx('最新关联资讯与公告', 'Latest Related News & Announcements')} (${news.length})`;
  return (
    <section aria-label={title}>
      <SectionTitle>{title}</SectionTitle>
      {news.length === 0 ? (
        <p className="text-sm text-slate-500">
          {tx('暂无匹配的最新个股资讯或公告，可在「催化电报流」同步快讯后查看。', 'No recent announcements or matched news yet.')}
        </p>
      ) : (
        <ul className="space-y-2">
          {news.map((item, index) => {
            const badge = sentimentBadge(item.sentiment);
            return (
              <li key={index} className="flex flex-col gap-1 rounded-lg bg-slate-950/60 px-3 py-2 text-sm md:flex-row md:justify-between">
                <div className="min-w-0">
                  <p className="font-medium break-words text-slate-100">
                    <OutsideLink url={item.url}>{item.title}</OutsideLink>
                  </p>
                  {item.summary && <p className="text-xs break-words text-slate-400">{item.summary}</p>}
                </div>
                <p className="flex shrink-0 flex-wrap items-start gap-2 text-xs text-slate-400">
                  {item.category && <span>{item.category}</span>}
                  <span className={`rounded px-1.5 ${badge.tone}`}>{tx(badge.zh, badge.en)}</span>
                  <span>{item.published_at}</span>
                </p>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
