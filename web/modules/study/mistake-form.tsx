import { CARD, INPUT, LABEL, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { ERROR_REASONS } from './study-choices';
import type { MistakeForm } from './use-mistake-form';

/** A mistake typed in by hand: where it belongs, the question, and optionally the answers. */
export function MistakeFormView({ form, subjects }: { form: MistakeForm; subjects: string[] }) {
  const { tx } = useLocale();
  const { fields, change } = form;
  const text = (name: 'student_answer' | 'correct_answer', placeholder: string) => (
    <input aria-label={placeholder} className={INPUT} placeholder={placeholder} value={fields[name]} onChange={(e) => change({ [name]: e.target.value })} />
  );
  return (
    <form
      aria-label={tx('手动录错题', 'Add Mistake')}
      className={`${CARD} space-y-3`}
      onSubmit={(event) => {
        event.preventDefault();
        void form.submit();
      }}
    >
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <label className={LABEL}>
          {tx('学科', 'Subject')}
          <select className={`${INPUT} mt-1`} value={fields.subject} onChange={(e) => change({ subject: e.target.value })}>
            {subjects.map((s) => (
              <option key={s} value={s}>
                {s}
              </option>
            ))}
          </select>
        </label>
        <label className={LABEL}>
          {tx('知识点', 'Knowledge Point')}
          <input
            className={`${INPUT} mt-1`}
            placeholder={tx('如：小数点移位 / 过去式变化', 'e.g. Decimal shift / Past tense')}
            value={fields.knowledge_point}
            onChange={(e) => change({ knowledge_point: e.target.value })}
          />
        </label>
        <label className={LABEL}>
          {tx('错因归类', 'Error Reason')}
          <select className={`${INPUT} mt-1`} value={fields.error_reason} onChange={(e) => change({ error_reason: e.target.value })}>
            {ERROR_REASONS.map((r) => (
              <option key={r.id} value={r.id}>
                {tx(r.label.zh, r.label.en)}
              </option>
            ))}
          </select>
        </label>
      </div>
      <textarea
        required
        rows={3}
        aria-label={tx('粘贴或输入原题题干 *', 'Question text *')}
        placeholder={tx('粘贴或输入原题题干 *', 'Question text *')}
        className={INPUT}
        value={fields.question_text}
        onChange={(e) => change({ question_text: e.target.value })}
      />
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
        {text('student_answer', tx('孩子当时写的答案（选填）', "Student's answer (opt)"))}
        {text('correct_answer', tx('正确答案（选填）', 'Correct answer (opt)'))}
      </div>
      <textarea
        rows={2}
        aria-label={tx('简短解析或易错提醒（选填）', 'Short analysis / note (opt)')}
        placeholder={tx('简短解析或易错提醒（选填）', 'Short analysis / note (opt)')}
        className={INPUT}
        value={fields.analysis}
        onChange={(e) => change({ analysis: e.target.value })}
      />
      <div className="flex flex-wrap items-center gap-2">
        <label className="flex items-center gap-2 text-xs text-slate-300">
          <input type="checkbox" checked={fields.create_reminder} onChange={(e) => change({ create_reminder: e.target.checked })} />
          {tx('自动创建 1 天后复盘提醒', 'Create 1-day review reminder')}
        </label>
        <span className="ml-auto flex gap-2">
          <button type="button" className={SECONDARY_BUTTON} onClick={form.close}>
            {tx('取消', 'Cancel')}
          </button>
          <button type="submit" className={PRIMARY_BUTTON}>
            {tx('收入错题本', 'Save Mistake')}
          </button>
        </span>
      </div>
    </form>
  );
}
