import type { ReactNode } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import type { StudyOverview, StudyTab } from './study-types';

interface CardProps {
  title: string;
  value?: number;
  onOpen?: () => void;
  children: ReactNode;
}

function OverviewCard({ title, value, onOpen, children }: CardProps) {
  const body = (
    <>
      <span className="block text-xs text-slate-400">{title}</span>
      {value !== undefined && <span className="block text-2xl font-semibold text-slate-100">{value}</span>}
      <span className="mt-1 block text-xs break-words text-slate-400">{children}</span>
    </>
  );
  const frame = 'qv-surface-card rounded-xl border border-slate-800 bg-slate-900 p-3 text-left';
  if (!onOpen) return <div className={frame}>{body}</div>;
  return (
    <button type="button" className={`${frame} hover:border-indigo-500/60`} onClick={onOpen}>
      {body}
    </button>
  );
}

/** The four counts of the active profile; each of the first three opens its tab. */
export function OverviewCards({ overview, onOpenTab }: { overview: StudyOverview; onOpenTab: (tab: StudyTab) => void }) {
  const { tx } = useLocale();
  const bySubject = Object.entries(overview.materials_by_subject ?? {})
    .map(([subject, count]) => `${subject}:${count}`)
    .join(' · ');
  const weak = overview.weak_points.slice(0, 3);
  return (
    <div className="grid grid-cols-1 gap-3 md:grid-cols-4">
      <OverviewCard title={tx('校内 PDF/Word 资料', 'Local Materials')} value={overview.materials_count} onOpen={() => onOpenTab('materials')}>
        {bySubject}
      </OverviewCard>
      <OverviewCard title={tx('已生成练习卷', 'Practice Quizzes')} value={overview.quizzes_count} onOpen={() => onOpenTab('quiz')}>
        {tx('贴合学校题型', 'School-aligned')}
      </OverviewCard>
      <OverviewCard title={tx('待攻克错题', 'Active Mistakes')} value={overview.unmastered_mistakes} onOpen={() => onOpenTab('mistakes')}>
        {fillPlaceholders(tx('今日待复盘 {due_review_mistakes} 道', '{due_review_mistakes} due review'), {
          due_review_mistakes: overview.due_review_mistakes,
        })}
      </OverviewCard>
      <OverviewCard title={tx('高频薄弱考点', 'Top Weak Points')}>
        {weak.length === 0 ? (
          tx('暂无明显薄弱点', 'None recorded')
        ) : (
          <span className="flex flex-wrap gap-1">
            {weak.map((w) => (
              <span key={`${w.subject}-${w.knowledge_point}`} className="rounded-full bg-rose-500/15 px-2 py-0.5 text-rose-200">
                {`${w.subject}·${w.knowledge_point}(${w.count})`}
              </span>
            ))}
          </span>
        )}
      </OverviewCard>
    </div>
  );
}
