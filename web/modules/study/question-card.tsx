import { useState } from 'react';
import { api } from '../../core/api/api';
import { FIELD, SAVE_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { AnswerInput } from './answer-input';
import { ERROR_REASONS } from './study-choices';
import { typeBadgeClass } from './study-rules';
import type { QuizQuestion } from './study-types';
import type { AnswerEntry } from './use-answer-entries';
import type { ZoomedImage } from './zoom-view';

interface Props {
  question: QuizQuestion;
  subject: string;
  entry: AnswerEntry | undefined;
  showAnswers: boolean;
  onChange: (changes: Partial<AnswerEntry>) => void;
  onExplain: (attempt: string) => void;
  onZoom: (image: ZoomedImage) => void;
}

/** The Wrong button once chosen. */
const WRONG_BUTTON =
  'inline-flex items-center justify-center gap-1.5 rounded-lg bg-rose-600 px-3 py-1.5 text-xs font-medium text-white hover:bg-rose-500';

const BORDER = { correct: 'border-emerald-500/70', wrong: 'border-rose-500/70' } as const;

function Figure({ question, onZoom }: Pick<Props, 'question' | 'onZoom'>) {
  const { tx } = useLocale();
  // A source that has no page image (a Word or text worksheet, a page past the end) shows nothing.
  const [missing, setMissing] = useState(false);
  if (question.diagram_svg) {
    const source = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(question.diagram_svg)}`;
    const title = fillPlaceholders(tx('第 {index} 题配图', 'Question {index} diagram'), { index: question.index });
    return (
      <button type="button" className="block rounded bg-white p-1" onClick={() => onZoom({ source, title })}>
        <img src={source} alt={title} className="max-h-60 max-w-full" />
      </button>
    );
  }
  if (!question.source_material_id || missing) return null;
  const page = question.source_page || 1;
  const source = api.getStudyMaterialPageImageUrl(question.source_material_id, page);
  const title = `${question.source_ref || tx('原卷', 'Worksheet')} · P${page}`;
  return (
    <div className="space-y-1">
      <p className="text-xs text-slate-400">
        {fillPlaceholders(tx('原卷参考配图（第 {page} 页，点击放大）', 'Original worksheet figure (p.{page}, click to zoom)'), { page })}
      </p>
      <button type="button" className="block rounded bg-white p-1" onClick={() => onZoom({ source, title })}>
        <img
          src={source}
          loading="lazy"
          alt={tx('原卷参考配图', 'Original worksheet page')}
          className="max-h-60 max-w-full"
          onError={() => setMissing(true)}
        />
      </button>
    </div>
  );
}

/** One question: its text and figure, the answer field, the grading buttons and, when shown, the answer. */
export function QuestionCard({ question, subject, entry, showAnswers, onChange, onExplain, onZoom }: Props) {
  const { tx } = useLocale();
  const result = entry?.user_result;
  const answer = entry?.student_answer ?? '';
  const [first, ...rest] = question.stem.split('\n');
  const heading = fillPlaceholders(tx('第 {index} 题', '#{index}'), { index: question.index });
  return (
    <article
      aria-label={heading}
      className={`qv-surface-card space-y-2 rounded-xl border bg-slate-900 p-3 ${result === 'correct' || result === 'wrong' ? BORDER[result] : 'border-slate-800'}`}
    >
      <div className="flex flex-wrap items-center gap-2 text-xs">
        <span className="font-semibold text-indigo-200">{heading}</span>
        <span className={`rounded px-1.5 ${typeBadgeClass(question.type)}`}>{question.type}</span>
        {question.knowledge_point && <span className="text-slate-400">{question.knowledge_point}</span>}
        {question.source_ref && <span className="text-slate-500">{`${tx('来源', 'Ref')}: ${question.source_ref}`}</span>}
        <span className="ml-auto flex gap-1">
          <button type="button" aria-pressed={result === 'correct'} className={result === 'correct' ? SAVE_BUTTON : SECONDARY_BUTTON} onClick={() => onChange({ user_result: 'correct' })}>
            {tx('做对', 'Right')}
          </button>
          <button type="button" aria-pressed={result === 'wrong'} className={result === 'wrong' ? WRONG_BUTTON : SECONDARY_BUTTON} onClick={() => onChange({ user_result: 'wrong' })}>
            {tx('做错', 'Wrong')}
          </button>
        </span>
      </div>
      {result === 'wrong' && (
        <select
          aria-label={tx('错因归类', 'Error Reason')}
          className={FIELD}
          value={entry?.error_reason ?? 'concept'}
          onChange={(e) => onChange({ error_reason: e.target.value })}
        >
          {ERROR_REASONS.map((reason) => (
            <option key={reason.id} value={reason.id}>
              {tx(reason.label.zh, reason.label.en)}
            </option>
          ))}
        </select>
      )}
      <div className="text-sm text-slate-100">
        <p className="font-semibold">{first}</p>
        {rest.map((line, i) => (
          <p key={i} className="pl-4">
            {line}
          </p>
        ))}
      </div>
      <Figure question={question} onZoom={onZoom} />
      <AnswerInput
        question={question}
        subject={subject}
        answer={answer}
        onAnswer={(student_answer) => onChange({ student_answer })}
        onExplain={() => onExplain(answer)}
      />
      {entry?.feedback && (
        <p className={`text-xs ${result === 'correct' ? 'text-emerald-300' : 'text-amber-300'}`}>
          {tx('批改提示：', 'Feedback: ')}
          {entry.feedback}
        </p>
      )}
      {showAnswers && (
        <div className="rounded-lg bg-slate-800/60 p-2 text-xs whitespace-pre-wrap text-slate-200">
          <p>
            {tx('参考答案：', 'Answer: ')}
            {question.answer}
          </p>
          {question.explanation && (
            <p>
              {tx('解析：', 'Explanation: ')}
              {question.explanation}
            </p>
          )}
        </div>
      )}
    </article>
  );
}
