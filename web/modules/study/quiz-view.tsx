import { CARD, PRIMARY_BUTTON, SAVE_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { QuestionCard } from './question-card';
import { SheetButtons } from './sheet-buttons';
import { DIFFICULTIES, labelOf } from './study-choices';
import type { StudyQuiz } from './study-types';
import type { AnswerEntries } from './use-answer-entries';
import type { QuizActions } from './use-quiz-actions';
import type { QuizPdf } from './use-quiz-pdf';
import type { ZoomedImage } from './zoom-view';

interface Props {
  quiz: StudyQuiz;
  answers: AnswerEntries;
  actions: QuizActions;
  pdf: QuizPdf;
  onExplain: (stem: string, attempt: string) => void;
  onZoom: (image: ZoomedImage) => void;
}

/** The selected quiz: its facts and sheet buttons, the question cards, and the grading footer. */
export function QuizView({ quiz, answers, actions, pdf, onExplain, onZoom }: Props) {
  const { tx } = useLocale();
  const difficulty = labelOf(DIFFICULTIES, quiz.difficulty);
  return (
    <section aria-label={quiz.title} className={`${CARD} space-y-3`}>
      <div className="space-y-1">
        <h3 className="text-base font-semibold break-words text-slate-100">{quiz.title}</h3>
        <p className="flex flex-wrap gap-2 text-xs text-slate-400">
          <span>{quiz.subject}</span>
          <span>{tx(difficulty.zh, difficulty.en)}</span>
          {quiz.used_mistakes && <span className="text-rose-300">{tx('已融合错题薄弱点', 'Mistake-Targeted')}</span>}
          {quiz.status === 'completed' && (
            <span className="text-emerald-300">
              {fillPlaceholders(tx('已批改：{correct_count}/{total_count} 正确', 'Graded: {correct_count}/{total_count}'), {
                correct_count: quiz.correct_count ?? 0,
                total_count: quiz.total_count,
              })}
            </span>
          )}
        </p>
        {quiz.source_titles && quiz.source_titles.length > 0 && (
          <p className="text-xs text-slate-400">
            {tx('参考校内资料：', 'Grounded in: ')}
            {quiz.source_titles.join('、')}
          </p>
        )}
      </div>
      <div className="flex flex-wrap gap-2">
        <button type="button" className={SECONDARY_BUTTON} onClick={() => actions.setShowAnswers(!actions.showAnswers)}>
          {actions.showAnswers ? tx('隐藏答案', 'Hide Answers') : tx('显示答案', 'Show Answers')}
        </button>
        <SheetButtons quiz={quiz} showAnswers={actions.showAnswers} pdf={pdf} />
        <button type="button" className={SECONDARY_BUTTON} onClick={() => void actions.exportNote()}>
          {tx('存 Obsidian', 'Obsidian')}
        </button>
      </div>
      <div className="space-y-3">
        {quiz.questions.map((question) => (
          <QuestionCard
            key={question.index}
            question={question}
            subject={quiz.subject}
            entry={answers.entries[question.index]}
            showAnswers={actions.showAnswers}
            onChange={(changes) => answers.change(question.index, changes)}
            onExplain={(attempt) => onExplain(question.stem, attempt)}
            onZoom={onZoom}
          />
        ))}
      </div>
      <div className="flex flex-wrap items-center gap-3 border-t border-slate-800 pt-3 text-xs text-slate-300">
        <label className="flex items-center gap-2">
          <input type="checkbox" checked={actions.autoRecord} onChange={(e) => actions.setAutoRecord(e.target.checked)} />
          {tx('做错题目自动收入错题本（用于下次针对性出题）', 'Auto-add wrong items to mistake notebook')}
        </label>
        <label className="flex items-center gap-2">
          <input type="checkbox" checked={actions.reviewReminder} onChange={(e) => actions.setReviewReminder(e.target.checked)} />
          {tx('同时设明天复盘提醒', 'Create next-day review reminder')}
        </label>
        <span className="ml-auto flex flex-wrap gap-2">
          <button type="button" className={PRIMARY_BUTTON} disabled={actions.checking || actions.saving} onClick={() => void actions.autoCheck()}>
            {actions.checking ? tx('智能判分中...', 'Checking...') : tx('智能核对判分', 'Auto-Check Answers')}
          </button>
          <button type="button" className={SAVE_BUTTON} disabled={actions.saving} onClick={() => void actions.save()}>
            {actions.saving ? tx('保存中...', 'Saving...') : tx('保存作答与批改', 'Save Answers & Grading')}
          </button>
        </span>
      </div>
    </section>
  );
}
