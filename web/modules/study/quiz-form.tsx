import { FIELD, INPUT, LABEL, PRIMARY_BUTTON, CARD } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { DIFFICULTIES, QUESTION_COUNTS } from './study-choices';
import { extensionLabel } from './study-rules';
import type { StudyMaterial, StudyMistake } from './study-types';
import type { QuizSetup } from './use-quiz-setup';

interface Props {
  setup: QuizSetup;
  subjects: string[];
  materialsBySubject: Record<string, number>;
  materials: StudyMaterial[];
  mistakes: StudyMistake[];
  generating: boolean;
  onGenerate: () => void;
  onManage: () => void;
}

/** The form that asks the engine for a quiz from chosen materials and the child's mistakes. */
export function QuizForm({ setup, subjects, materialsBySubject, materials, mistakes, generating, onGenerate, onManage }: Props) {
  const { tx } = useLocale();
  const usable = materials.filter((m) => m.subject === setup.subject && m.parse_status === 'ok');
  const activeMistakes = mistakes.filter((m) => m.subject === setup.subject && m.mastery_status !== 'mastered').length;
  const heading = tx('基于校内资料库生成针对性练习卷', 'Generate Grounded Practice Quiz');
  return (
    <form
      aria-label={heading}
      className={`${CARD} space-y-3`}
      onSubmit={(event) => {
        event.preventDefault();
        onGenerate();
      }}
    >
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="text-sm font-semibold text-slate-100">{heading}</h3>
        <button type="button" className="text-xs text-indigo-300 hover:underline" onClick={onManage}>
          {tx('去管理/上传 PDF·Word 资料 →', 'Manage PDF/Word files →')}
        </button>
      </div>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <label className={LABEL}>
          {tx('选择学科', 'Subject')}
          <select className={`${INPUT} mt-1`} value={setup.subject} onChange={(e) => setup.setSubject(e.target.value)}>
            {subjects.map((s) => (
              <option key={s} value={s}>{`${s} (${materialsBySubject[s] ?? 0} 份资料)`}</option>
            ))}
          </select>
        </label>
        <label className={LABEL}>
          {tx('出题数量', 'Questions')}
          <select className={`${INPUT} mt-1`} value={setup.questionCount} onChange={(e) => setup.setQuestionCount(Number(e.target.value))}>
            {QUESTION_COUNTS.map((n) => (
              <option key={n} value={n}>{`${n} ${tx('道题', 'questions')}`}</option>
            ))}
          </select>
        </label>
        <label className={LABEL}>
          {tx('难度定位', 'Difficulty')}
          <select className={`${INPUT} mt-1`} value={setup.difficulty} onChange={(e) => setup.setDifficulty(e.target.value)}>
            {DIFFICULTIES.map((d) => (
              <option key={d.id} value={d.id}>
                {tx(d.label.zh, d.label.en)}
              </option>
            ))}
          </select>
        </label>
      </div>
      {usable.length === 0 ? (
        <p className="text-xs text-slate-400">
          {fillPlaceholders(
            tx(
              '「{subject}」文件夹下暂无已索引的 PDF/Word 资料。可直接出同步题，或先在「校内资料库」拖入老师发的试卷。',
              'No indexed PDF/Word materials for {subject} yet.',
            ),
            { subject: setup.subject },
          )}
        </p>
      ) : (
        <div role="group" aria-label={tx('参考资料', 'Reference materials')} className="space-y-1.5">
          <p className="flex flex-wrap items-center gap-2 text-xs text-slate-400">
            {fillPlaceholders(
              tx('指定参考的「{subject}」本地资料（不勾选则自动参考最近 5 份）', 'Select "{subject}" local materials (blank = auto-use 5 most recent)'),
              { subject: setup.subject },
            )}
            {setup.materialIds.length > 0 && (
              <button type="button" className="text-indigo-300 hover:underline" onClick={setup.clearMaterials}>
                {tx('清空选择', 'Clear')}
              </button>
            )}
          </p>
          <div className="flex flex-wrap gap-1.5">
            {usable.map((m) => {
              const chosen = setup.materialIds.includes(m.id);
              return (
                <button
                  key={m.id}
                  type="button"
                  aria-pressed={chosen}
                  onClick={() => setup.toggleMaterial(m.id)}
                  className={`rounded-full px-2.5 py-1 text-xs ${chosen ? 'bg-indigo-600 text-white' : 'bg-slate-800 text-slate-300'}`}
                >
                  {`${m.title} ${extensionLabel(m.file_ext)}`}
                </button>
              );
            })}
          </div>
        </div>
      )}
      <label className="flex items-center gap-2 text-xs text-slate-300">
        <input type="checkbox" checked={setup.includeMistakes} onChange={(e) => setup.setIncludeMistakes(e.target.checked)} />
        {fillPlaceholders(
          tx('结合孩子答题/错题薄弱点针对性出题（当前「{subject}」有 {n} 道未掌握错题）', 'Combine student mistake profile ({n} active mistakes)'),
          { subject: setup.subject, n: activeMistakes },
        )}
      </label>
      <div className="flex flex-wrap gap-2">
        <input
          aria-label={tx('补充要求', 'Focus')}
          className={`${FIELD} min-w-48 flex-1`}
          value={setup.focusNote}
          placeholder={tx('可选补充：如「重点考小数应用题」「多出两道阅读理解」', 'Optional focus (e.g. word problems, grammar tenses)')}
          onChange={(e) => setup.setFocusNote(e.target.value)}
        />
        <button type="submit" className={PRIMARY_BUTTON} disabled={generating}>
          {generating ? tx('正在结合资料出题...', 'Generating quiz...') : tx('生成针对性练习卷', 'Generate Quiz')}
        </button>
      </div>
    </form>
  );
}
