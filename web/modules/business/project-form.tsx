import { Plus } from 'lucide-react';
import { EditFormButtons } from '../../core/components/edit-actions';
import { CARD, EDIT_FORM, INPUT, PRIMARY_BUTTON } from '../../core/components/field-styles';
import { useTitledForm } from '../../core/components/use-titled-form';
import { useLocale } from '../../core/locale/locale-context';
import { CLEARED_PROJECT, EMPTY_PROJECT, type ProjectForm } from './business-payloads';
import { StageSelect } from './stage-select';

interface FieldsProps {
  form: ProjectForm;
  change: (changes: Partial<ProjectForm>) => void;
  editing: boolean;
}

/** A project's fields; the editor words some of them its own way and adds the repository path. */
function ProjectFields({ form, change, editing }: FieldsProps) {
  const { tx } = useLocale();
  const input = (name: keyof ProjectForm, label: string, extra = '', type = 'text') => (
    <input
      aria-label={label}
      placeholder={label}
      type={type}
      value={form[name]}
      onChange={(event) => change({ [name]: event.target.value })}
      className={`${INPUT} ${extra}`}
    />
  );
  return (
    <div className="grid gap-2 md:grid-cols-2 lg:grid-cols-4">
      {input('title', editing ? tx('项目名称 *', 'Project Name *') : tx('商业机会 / 项目名称 *', 'Opportunity / Project name *'), 'lg:col-span-2')}
      <StageSelect value={form.stage} onChange={(stage) => change({ stage })} label={tx('阶段', 'Stage')} className={INPUT} />
      {input('monetization_model', editing ? tx('变现模式', 'Monetization model') : tx('变现模式（如 SaaS 订阅 / 咨询）', 'Monetization (e.g. SaaS / Consulting)'))}
      {input('estimated_cost', tx('预算 ¥', 'Est. Cost'), '', 'number')}
      {input('actual_revenue', tx('营收 ¥', 'Revenue'), '', 'number')}
      {input('pain_point', tx('解决的核心痛点与目标客户', 'Core pain point & target customers'), 'md:col-span-2')}
      {input('next_action', editing ? tx('下一步行动 (Next Action)', 'Next action') : tx('下一步验证动作 (Next Action)', 'Next validation action'), 'md:col-span-2')}
      {editing && input('local_repo_path', tx('本地代码仓库路径（可选）', 'Local repo path (optional)'), 'font-mono md:col-span-2')}
    </div>
  );
}

/** The form that adds a project; the stage stays for the next one. */
export function NewProjectForm({ onCreate }: { onCreate: (form: ProjectForm) => Promise<boolean> }) {
  const { tx } = useLocale();
  const { form, change, submit, canSubmit } = useTitledForm(() => EMPTY_PROJECT, onCreate, CLEARED_PROJECT);
  return (
    <form aria-label={tx('新增商业机会', 'New opportunity')} onSubmit={(event) => void submit(event)} className={`${CARD} space-y-2`}>
      <ProjectFields form={form} change={change} editing={false} />
      <div className="flex justify-end">
        <button type="submit" disabled={!canSubmit} className={PRIMARY_BUTTON}>
          <Plus size={14} aria-hidden="true" />
          {tx('新增机会', 'Add Project')}
        </button>
      </div>
    </form>
  );
}

interface EditorProps {
  initial: ProjectForm;
  onSave: (form: ProjectForm) => Promise<boolean>;
  onCancel: () => void;
}

/** The editor of one project; it stays open with what was typed when the engine refuses it. */
export function ProjectEditor({ initial, onSave, onCancel }: EditorProps) {
  const { tx } = useLocale();
  const { form, change, submit, canSubmit } = useTitledForm(() => initial, onSave);
  const heading = tx('编辑商业项目', 'Edit Business Project');
  return (
    <form aria-label={heading} onSubmit={(event) => void submit(event)} className={EDIT_FORM}>
      <h2 className="text-sm font-semibold text-indigo-200">{heading}</h2>
      <ProjectFields form={form} change={change} editing />
      <div className="flex">
        <EditFormButtons canSave={canSubmit} onCancel={onCancel} saveLabel={tx('保存修改', 'Save Changes')} />
      </div>
    </form>
  );
}
