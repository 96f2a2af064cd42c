import { Clock, Trash2 } from 'lucide-react';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { ERROR_REASONS, labelOf } from './study-choices';
import type { StudyMistake } from './study-types';

interface Props {
  mistake: StudyMistake;
  onReview: (passed: boolean) => void;
  onDelete: () => void;
}

function MasteryBadge({ mistake }: { mistake: StudyMistake }) {
  const { tx } = useLocale();
  if (mistake.mastery_status === 'mastered') return <span className="rounded bg-emerald-500/15 px-1.5 text-emerald-300">{tx('已掌握', 'Mastered')}</span>;
  if (mistake.mastery_status === 'reviewing')
    return (
      <span className="rounded bg-sky-500/15 px-1.5 text-sky-300">
        {fillPlaceholders(tx('复习中 ({review_count}/3)', 'Reviewing ({review_count}/3)'), { review_count: mistake.review_count })}
      </span>
    );
  return <span className="rounded bg-rose-500/15 px-1.5 text-rose-300">{tx('待掌握', 'Unmastered')}</span>;
}

/** One mistake: where it belongs, its mastery, the review buttons, the question and its answers. */
export function MistakeCard({ mistake, onReview, onDelete }: Props) {
  const { tx } = useLocale();
  const mastered = mistake.mastery_status === 'mastered';
  const reason = labelOf(ERROR_REASONS, mistake.error_reason);
  return (
    <article aria-label={mistake.question_text} className="qv-surface-card space-y-2 rounded-xl border border-slate-800 bg-slate-900 p-3">
      <div className="flex flex-wrap items-center gap-2 text-xs">
        <span className="text-indigo-300">{mistake.subject}</span>
        <span className="text-slate-200">{mistake.knowledge_point}</span>
        <span className="text-slate-400">{tx(reason.zh, reason.en)}</span>
        <MasteryBadge mistake={mistake} />
        {!mastered && mistake.next_review_at && (
          <span className="flex items-center gap-1 text-slate-400">
            <Clock size={12} aria-hidden="true" />
            {`${tx('下次复盘', 'Next')}: ${mistake.next_review_at.slice(0, 10)}`}
          </span>
        )}
        <span className="ml-auto flex gap-1">
          {!mastered && (
            <>
              <button type="button" className={SECONDARY_BUTTON} onClick={() => onReview(true)}>
                {tx('复盘做对了', 'Passed')}
              </button>
              <button type="button" className={SECONDARY_BUTTON} onClick={() => onReview(false)}>
                {tx('还没熟 (明天再复习)', 'Retry Tomorrow')}
              </button>
            </>
          )}
          <button type="button" aria-label={tx('删除错题', 'Delete mistake')} className={SECONDARY_BUTTON} onClick={onDelete}>
            <Trash2 size={14} aria-hidden="true" />
          </button>
        </span>
      </div>
      <p className="text-sm whitespace-pre-wrap text-slate-100">{mistake.question_text}</p>
      {(mistake.correct_answer || mistake.analysis) && (
        <div className="space-y-1 rounded-lg bg-slate-800/60 p-2 text-xs text-slate-200">
          {mistake.student_answer && <p>{`${tx('当时误答：', 'Previous attempt: ')}${mistake.student_answer}`}</p>}
          {mistake.correct_answer && <p>{`${tx('正确答案：', 'Answer: ')}${mistake.correct_answer}`}</p>}
          {mistake.analysis && <p className="whitespace-pre-wrap">{mistake.analysis}</p>}
        </div>
      )}
    </article>
  );
}
