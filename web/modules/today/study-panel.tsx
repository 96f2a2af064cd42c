import type { Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { LIST_CAPS, firstOf, monthDay } from './brief-formats';
import type { StudySummary } from './brief-types';
import { EmptyLine, PanelCard, RowButton } from './panel-card';

/** The child's study at a glance: weak points, then due mistakes, else recent quizzes. */
export function StudyPanel({ study, onNavigate }: { study: StudySummary | null | undefined; onNavigate: Navigate }) {
  const { tx } = useLocale();
  const openStudy = () => onNavigate('study');
  return (
    <PanelCard
      title={tx('K12 学习辅导 · 今日伴学', "K12 Study · Today's Snapshot")}
      badge={
        study && (
          <span className="rounded-full bg-teal-500/15 px-2 py-0.5 text-[11px] font-normal text-teal-500">
            {study.profile_name} · {study.grade}
          </span>
        )
      }
      links={[{ label: tx('学习辅导 →', 'K12 Study →'), target: 'study' }]}
      onNavigate={onNavigate}
    >
      {study ? (
        <div className="space-y-2">
          {(study.weak_points ?? []).length > 0 && (
            <div className="flex flex-wrap items-center gap-1.5 text-xs text-slate-400">
              {tx('薄弱考点:', 'Weak points:')}
              {study.weak_points!.map((point) => (
                <span key={`${point.subject}-${point.knowledge_point}`} className="rounded-full bg-amber-500/15 px-2 py-0.5 text-amber-300">
                  {point.subject}·{point.knowledge_point} ({point.count})
                </span>
              ))}
            </div>
          )}
          <StudyRows study={study} onOpen={openStudy} />
        </div>
      ) : (
        <div className="space-y-2">
          <EmptyLine>
            {tx('尚未初始化孩子学习档案。放入学校 PDF/Word 试卷后即可一键针对性出题。', 'No child study profile initialized yet.')}
          </EmptyLine>
          <button type="button" onClick={openStudy} className="text-xs text-teal-500 hover:underline">
            {tx('前往配置语数英资料库 →', 'Set Up Study Folder →')}
          </button>
        </div>
      )}
    </PanelCard>
  );
}

function StudyRows({ study, onOpen }: { study: StudySummary; onOpen: () => void }) {
  const { tx } = useLocale();
  const mistakes = firstOf(study.due_mistakes, LIST_CAPS.dueMistakes);
  const quizzes = firstOf(study.recent_quizzes, LIST_CAPS.recentQuizzes);
  if (mistakes.length > 0) {
    return (
      <ul className="space-y-1">
        {mistakes.map((mistake) => (
          <li key={mistake.id}>
            <RowButton onClick={onOpen}>
              <span className="min-w-0 flex-1">
                <span className="text-teal-500">
                  {mistake.subject} · {mistake.knowledge_point}
                </span>{' '}
                <span className="text-slate-500">
                  {tx('复盘', 'Review')} {mistake.next_review_at ? monthDay(mistake.next_review_at) : ''}
                </span>
                <span className="block truncate text-slate-300">{mistake.question_text}</span>
              </span>
            </RowButton>
          </li>
        ))}
      </ul>
    );
  }
  if (quizzes.length > 0) {
    return (
      <ul className="space-y-1">
        {quizzes.map((quiz) => (
          <li key={quiz.id}>
            <RowButton onClick={onOpen}>
              <span className="min-w-0 flex-1 break-words">{quiz.title}</span>
              <span className="shrink-0 text-slate-400">
                {quiz.status === 'completed'
                  ? `${quiz.correct_count}/${quiz.total_count} ${tx('对', 'ok')}`
                  : `${quiz.total_count} ${tx('题待批改', 'pending')}`}
              </span>
            </RowButton>
          </li>
        ))}
      </ul>
    );
  }
  return (
    <RowButton onClick={onOpen}>
      {fillPlaceholders(
        tx('已索引 {n} 份校内资料，暂无待复盘错题，随时可生成同步练习卷。', '{n} materials indexed, 0 active mistakes.'),
        { n: study.materials_count },
      )}
    </RowButton>
  );
}
