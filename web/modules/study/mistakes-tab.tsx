import { useState } from 'react';
import { api } from '../../core/api/api';
import { FIELD, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { MistakeCard } from './mistake-card';
import { MistakeFormView } from './mistake-form';
import { useMistakeForm } from './use-mistake-form';
import type { StudyData } from './use-study-data';

interface Props {
  data: StudyData;
  /** Opens the quiz tab aimed at the child's mistakes, in `subject` unless it is "all". */
  onQuizFromMistakes: (subject: string) => void;
}

/** The mistake notebook: filters, a form for mistakes typed by hand, and the review cards. */
export function MistakesTab({ data, onQuizFromMistakes }: Props) {
  const { tx } = useLocale();
  const [subject, setSubject] = useState('all');
  const [mastery, setMastery] = useState('all');
  const form = useMistakeForm(data);
  const shown = data.mistakes.filter((m) => (subject === 'all' || m.subject === subject) && (mastery === 'all' || m.mastery_status === mastery));
  const chip = (value: string, label: string) => (
    <button
      key={value}
      type="button"
      aria-pressed={subject === value}
      onClick={() => setSubject(value)}
      className={`rounded-full px-3 py-1 text-xs ${subject === value ? 'bg-indigo-600 text-white' : 'bg-slate-800 text-slate-300'}`}
    >
      {label}
    </button>
  );

  return (
    <div className="space-y-3">
      <div className="flex flex-wrap items-center gap-2">
        {chip('all', tx('全部学科', 'All'))}
        {data.subjects.map((s) => chip(s, s))}
        <select aria-label={tx('掌握状态', 'Mastery')} className={FIELD} value={mastery} onChange={(e) => setMastery(e.target.value)}>
          <option value="all">{tx('全部状态', 'All Status')}</option>
          <option value="unmastered">{tx('待掌握', 'Unmastered')}</option>
          <option value="reviewing">{tx('复习中', 'Reviewing')}</option>
          <option value="mastered">{tx('已掌握', 'Mastered')}</option>
        </select>
        <span className="ml-auto flex gap-2">
          <button type="button" className={PRIMARY_BUTTON} onClick={() => onQuizFromMistakes(subject)}>
            {tx('针对错题出卷 →', 'Quiz From Mistakes →')}
          </button>
          <button type="button" className={SECONDARY_BUTTON} aria-expanded={form.open} onClick={form.toggle}>
            {tx('手动录错题', 'Add Mistake')}
          </button>
        </span>
      </div>
      {form.open && <MistakeFormView form={form} subjects={data.subjects} />}
      {shown.length === 0 ? (
        <p className="rounded-xl border border-dashed border-slate-700 p-6 text-center text-sm text-slate-400">
          {tx('暂无错题记录。练习卷批改标错或 AI 讲题后可一键收入这里。', 'No mistakes recorded yet.')}
        </p>
      ) : (
        <div className="space-y-3">
          {shown.map((mistake) => (
            <MistakeCard
              key={mistake.id}
              mistake={mistake}
              onReview={(passed) => void data.quietly(() => api.reviewStudyMistake(mistake.id, passed, !passed))}
              onDelete={() => void data.quietly(() => api.deleteStudyMistake(mistake.id))}
            />
          ))}
        </div>
      )}
    </div>
  );
}
