import { Trash2 } from 'lucide-react';
import { CARD } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import type { StudyQuiz } from './study-types';

interface Props {
  quizzes: StudyQuiz[];
  selectedId: string | null;
  onSelect: (id: string) => void;
  onDelete: (id: string) => void;
}

function progressOf(quiz: StudyQuiz) {
  const head = `${quiz.subject} · ${quiz.total_count}题`;
  return quiz.status === 'completed' ? `${head} · ${quiz.correct_count ?? 0}/${quiz.total_count}对` : `${head} · 待批改`;
}

/** The profile's quizzes, newest first as the engine gives them; the selected one stands out. */
export function QuizList({ quizzes, selectedId, onSelect, onDelete }: Props) {
  const { tx } = useLocale();
  if (quizzes.length === 0) return null;
  const heading = fillPlaceholders(tx('历史练习卷 ({n})', 'Recent Quizzes ({n})'), { n: quizzes.length });
  return (
    <section aria-label={heading} className={`${CARD} space-y-2`}>
      <h3 className="text-sm font-semibold text-slate-100">{heading}</h3>
      <ul className="space-y-1.5">
        {quizzes.map((quiz) => (
          <li key={quiz.id} className="flex items-center gap-2">
            <button
              type="button"
              aria-current={quiz.id === selectedId}
              onClick={() => onSelect(quiz.id)}
              className={`min-w-0 flex-1 rounded-lg border px-3 py-2 text-left text-xs ${
                quiz.id === selectedId ? 'border-indigo-500 bg-indigo-500/10' : 'border-slate-800 hover:bg-slate-800'
              }`}
            >
              <span className="block font-medium break-words text-slate-100">{quiz.title}</span>
              <span className="block text-slate-400">{progressOf(quiz)}</span>
            </button>
            <button type="button" aria-label={`${tx('删除', 'Delete')} ${quiz.title}`} className="text-slate-400 hover:text-rose-300" onClick={() => onDelete(quiz.id)}>
              <Trash2 size={14} aria-hidden="true" />
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
