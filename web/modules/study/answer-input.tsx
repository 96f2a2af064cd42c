import { INPUT, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { SYMBOL_KEYS } from './study-choices';
import { answerKind, isOptionChosen, optionLetter, showsSymbolKeys } from './study-rules';
import type { QuizQuestion } from './study-types';

interface Props {
  question: QuizQuestion;
  subject: string;
  answer: string;
  onAnswer: (answer: string) => void;
  onExplain: () => void;
}

const chosenClass = (chosen: boolean) =>
  `rounded-lg border px-3 py-1.5 text-left text-sm ${chosen ? 'border-indigo-400 bg-indigo-500/20 text-indigo-100' : 'border-slate-700 text-slate-200 hover:bg-slate-800'}`;

/** The answer field a question's kind asks for: options, true or false, a line or a text area. */
export function AnswerInput({ question, subject, answer, onAnswer, onExplain }: Props) {
  const { tx } = useLocale();
  const kind = answerKind(question);
  const label = fillPlaceholders(tx('第 {index} 题作答', 'Answer to #{index}'), { index: question.index });

  if (kind === 'options')
    return (
      <div role="group" aria-label={label} className="flex flex-col gap-1.5">
        {question.options.map((option) => {
          const chosen = isOptionChosen(option, answer);
          return (
            <button key={option} type="button" aria-pressed={chosen} className={chosenClass(chosen)} onClick={() => onAnswer(chosen ? '' : optionLetter(option))}>
              {option}
            </button>
          );
        })}
      </div>
    );

  if (kind === 'true_false')
    return (
      <div role="group" aria-label={label} className="flex flex-wrap items-center gap-2 text-xs text-slate-400">
        <span>{tx('孩子作答：', 'Answer:')}</span>
        {[
          ['正确', tx('✓ 正确', '✓ True')],
          ['错误', tx('✗ 错误', '✗ False')],
        ].map(([value, text]) => (
          <button key={value} type="button" aria-pressed={answer === value} className={chosenClass(answer === value)} onClick={() => onAnswer(answer === value ? '' : value!)}>
            {text}
          </button>
        ))}
      </div>
    );

  return (
    <div className="space-y-1.5">
      <div className="flex flex-wrap items-center gap-2 text-xs text-slate-400">
        <span>{tx('孩子作答录入', 'Student Answer')}</span>
        {answer.trim() && <span className="rounded bg-emerald-500/15 px-1.5 text-emerald-300">{tx('已填', 'Answered')}</span>}
        <button type="button" className="ml-auto text-indigo-300 hover:underline" onClick={onExplain}>
          {tx('转 AI 讲这题', 'Explain w/ AI')}
        </button>
      </div>
      {kind === 'short' ? (
        <input
          aria-label={label}
          className={INPUT}
          value={answer}
          placeholder={tx('输入填空/口算答案（多个空可用空格或逗号分隔）...', 'Enter answer...')}
          onChange={(e) => onAnswer(e.target.value)}
        />
      ) : (
        <textarea
          aria-label={label}
          rows={3}
          className={INPUT}
          value={answer}
          placeholder={fillPlaceholders(tx('输入「{type}」的解题过程或最终答案...', 'Type your steps or final answer for this {type}...'), { type: question.type })}
          onChange={(e) => onAnswer(e.target.value)}
        />
      )}
      {showsSymbolKeys(subject, question.type) && (
        <div className="flex flex-wrap items-center gap-1 text-xs text-slate-400">
          <span>{tx('快捷符号：', 'Symbols:')}</span>
          {SYMBOL_KEYS.map((symbol) => (
            <button key={symbol} type="button" className={SECONDARY_BUTTON} onClick={() => onAnswer(answer + symbol)}>
              {symbol}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
