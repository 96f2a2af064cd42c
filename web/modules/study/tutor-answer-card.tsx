import { CARD, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import type { TutorAnswer } from './study-types';

/** The tutor's explanation: mode, topic, summary, steps, the guiding question and the tip. */
export function TutorAnswerCard({ answer, onSave }: { answer: TutorAnswer; onSave: () => void }) {
  const { tx } = useLocale();
  const guide = answer.mode === 'guide';
  return (
    <section aria-label={tx('讲解', 'Explanation')} className={`${CARD} space-y-2 text-sm text-slate-200`}>
      <div className="flex flex-wrap items-center gap-2 text-xs">
        <span className="rounded bg-indigo-500/15 px-1.5 text-indigo-200">{guide ? tx('孩子引导模式', 'Guide Mode') : tx('家长速看模式', 'Parent Mode')}</span>
        <span className="text-slate-400">{`${answer.grade} · ${answer.subject}`}</span>
        <span className="text-slate-400">{`${tx('考点', 'Topic')}: ${answer.knowledge_point}`}</span>
        {answer.model_used && <span className="text-slate-500">{answer.model_used}</span>}
        <button type="button" className={`${SECONDARY_BUTTON} ml-auto`} onClick={onSave}>
          {tx('一键收入错题本', 'Save to Mistakes')}
        </button>
      </div>
      {answer.failover_note && <p className="rounded border border-amber-500/40 bg-amber-500/10 p-2 text-xs text-amber-200">{answer.failover_note}</p>}
      <p className="whitespace-pre-wrap">{answer.answer_summary}</p>
      {answer.guidance_steps.length > 0 && (
        <div>
          <p className="text-xs font-semibold text-slate-300">{guide ? tx('分步启发思路：', 'Step-by-step hints:') : tx('课内分步解题过程：', 'Grade-aligned solution steps:')}</p>
          <ol className="list-decimal space-y-1 pl-5">
            {answer.guidance_steps.map((step, i) => (
              <li key={i}>{step}</li>
            ))}
          </ol>
        </div>
      )}
      {answer.guiding_question && <p>{`${tx('先来想想这一步：', 'Think about this first: ')}${answer.guiding_question}`}</p>}
      {answer.parent_teaching_tip && <p>{`${tx('给家长的辅导话术：', 'Teaching tip for parents: ')}${answer.parent_teaching_tip}`}</p>}
    </section>
  );
}
