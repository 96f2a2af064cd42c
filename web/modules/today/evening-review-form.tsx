import type { FormEvent } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import type { EveningReview } from './brief-types';

export interface ReviewFields {
  biggestWin: string;
  lesson: string;
  tomorrow: string;
  extra: string;
}

export const EMPTY_REVIEW: ReviewFields = { biggestWin: '', lesson: '', tomorrow: '', extra: '' };

/** The record sent for the fields, or null while a required answer is blank. */
export function reviewOf(fields: ReviewFields): EveningReview | null {
  const review: EveningReview = {
    biggest_win: fields.biggestWin.trim(),
    key_lesson_or_blocker: fields.lesson.trim(),
    tomorrow_top_priority: fields.tomorrow.trim(),
    extra_notes: fields.extra.trim(),
    write_to_obsidian: true,
  };
  return review.biggest_win && review.tomorrow_top_priority ? review : null;
}

interface Props {
  fields: ReviewFields;
  onChange: (fields: ReviewFields) => void;
  loading: boolean;
  onSubmit: (review: EveningReview) => void;
  onCancel: () => void;
}

const fieldClass =
  'mt-1 w-full rounded-lg border border-slate-700 bg-slate-950 px-2 py-1.5 text-sm text-slate-100 placeholder:text-slate-500';

/** Three short questions (and a free note) that the engine turns into the day's note. */
export function EveningReviewForm({ fields, onChange, loading, onSubmit, onCancel }: Props) {
  const { tx } = useLocale();
  const review = reviewOf(fields);
  const set = (name: keyof ReviewFields) => (event: { target: { value: string } }) =>
    onChange({ ...fields, [name]: event.target.value });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (review && !loading) onSubmit(review);
  };

  return (
    <form onSubmit={submit} className="qv-surface-card space-y-3 rounded-xl border border-indigo-500/40 bg-slate-900 p-4">
      <h3 className="text-sm font-semibold text-indigo-200">
        {tx(
          '晚间 3 分钟极简复盘（自动汇总今日 Todo、K12 练习与 AI 使用并写入 Obsidian Daily/）',
          '3-Min Evening Review (auto-summarizes Todos, K12 & AI usage to Obsidian Daily/)',
        )}
      </h3>
      <div className="grid gap-3 md:grid-cols-2">
        <label className="block text-xs text-slate-300">
          {tx('1. 今日最大进展是什么？ *', '1. Biggest win today? *')}
          <textarea
            rows={3}
            required
            value={fields.biggestWin}
            onChange={set('biggestWin')}
            placeholder={tx('完成了哪些核心交付或关键决策...', 'Key milestones or decisions completed...')}
            className={fieldClass}
          />
        </label>
        <label className="block text-xs text-slate-300">
          {tx('2. 今日关键教训 / 阻塞点？', '2. Key lesson or blocker?')}
          <textarea
            rows={3}
            value={fields.lesson}
            onChange={set('lesson')}
            placeholder={tx('哪里浪费了时间或需要调整纪律...', 'What slowed you down or needs adjustment...')}
            className={fieldClass}
          />
        </label>
      </div>
      <label className="block text-xs text-slate-300">
        {tx('3. 明日最核心的 1 件事？ *', '3. #1 priority for tomorrow? *')}
        <input
          required
          value={fields.tomorrow}
          onChange={set('tomorrow')}
          placeholder={tx('明天只要完成这件事，就算胜利...', 'Finishing this one thing makes tomorrow a win...')}
          className={fieldClass}
        />
      </label>
      <input
        value={fields.extra}
        onChange={set('extra')}
        placeholder={tx('补充随笔（可选）', 'Extra notes (optional)')}
        aria-label={tx('补充随笔（可选）', 'Extra notes (optional)')}
        className={fieldClass}
      />
      <div className="flex flex-wrap justify-end gap-2">
        <button type="button" onClick={onCancel} className="rounded-lg border border-slate-700 px-3 py-1.5 text-sm text-slate-200 hover:bg-slate-800">
          {tx('取消', 'Cancel')}
        </button>
        <button
          type="submit"
          disabled={loading || !review}
          className="rounded-lg bg-indigo-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-indigo-500 disabled:opacity-50"
        >
          {tx('生成并归档至 Daily Note', 'Save & Archive to Daily Note')}
        </button>
      </div>
    </form>
  );
}
