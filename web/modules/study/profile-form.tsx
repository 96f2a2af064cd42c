import { CARD, INPUT, LABEL, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { DEFAULT_FOLDER, STAGES, gradesOf } from './study-choices';
import type { Stage } from './study-types';
import type { ProfileForm } from './use-profile-form';

/** The form that creates a child's profile or edits the active one with its folder. */
export function ProfileFormView({ form, activeFolder }: { form: ProfileForm; activeFolder?: string }) {
  const { tx } = useLocale();
  const { fields, change } = form;
  const heading = form.creating
    ? tx('新增孩子学习档案', 'Create Child Study Profile')
    : tx('编辑学习档案与固定资料文件夹', 'Edit Profile & Study Materials Folder');
  return (
    <form
      aria-label={heading}
      className={`${CARD} space-y-3`}
      onSubmit={(event) => {
        event.preventDefault();
        void form.submit();
      }}
    >
      <h3 className="text-sm font-semibold text-slate-100">{heading}</h3>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <label className={LABEL}>
          {tx('孩子昵称', 'Child Name')}
          <input
            required
            className={`${INPUT} mt-1`}
            value={fields.name}
            placeholder={tx('如：乐乐 / 小明', 'e.g. Alex / Emma')}
            onChange={(e) => change({ name: e.target.value })}
          />
        </label>
        <label className={LABEL}>
          {tx('学段', 'Stage')}
          <select className={`${INPUT} mt-1`} value={fields.stage} onChange={(e) => change({ stage: e.target.value as Stage })}>
            {STAGES.map((stage) => (
              <option key={stage.id} value={stage.id}>
                {tx(stage.label.zh, stage.label.en)}
              </option>
            ))}
          </select>
        </label>
        <label className={LABEL}>
          {tx('当前年级', 'Grade')}
          <select className={`${INPUT} mt-1`} value={fields.grade} onChange={(e) => change({ grade: e.target.value })}>
            {gradesOf(fields.stage).map((grade) => (
              <option key={grade} value={grade}>
                {grade}
              </option>
            ))}
          </select>
        </label>
      </div>
      <label className={LABEL}>
        {tx('学科列表（逗号分隔）', 'Subjects (comma-separated)')}
        <input
          className={`${INPUT} mt-1`}
          value={fields.subjectsText}
          placeholder={tx('语文, 数学, 英语', 'Chinese, Math, English')}
          onChange={(e) => change({ subjectsText: e.target.value })}
        />
      </label>
      <label className={LABEL}>
        {tx(
          '固定学校资料文件夹路径（留空则使用默认 ~/.quorvell/study_materials，自动建 语文/数学/英语 子目录）',
          'Local Materials Folder Path (blank = default ~/.quorvell/study_materials)',
        )}
        <input
          className={`${INPUT} mt-1`}
          value={fields.materials_dir}
          placeholder={activeFolder || DEFAULT_FOLDER}
          onChange={(e) => change({ materials_dir: e.target.value })}
        />
      </label>
      <div className="flex justify-end gap-2">
        <button type="button" className={SECONDARY_BUTTON} onClick={form.close}>
          {tx('取消', 'Cancel')}
        </button>
        <button type="submit" className={PRIMARY_BUTTON}>
          {tx('保存档案', 'Save Profile')}
        </button>
      </div>
    </form>
  );
}
