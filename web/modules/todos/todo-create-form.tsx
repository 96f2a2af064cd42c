import { Plus } from 'lucide-react';
import { CARD, PRIMARY_BUTTON } from '../../core/components/field-styles';
import { useTitledForm } from '../../core/components/use-titled-form';
import { useLocale } from '../../core/locale/locale-context';
import { TodoFormFields } from './todo-form-fields';
import { EMPTY_TODO_FORM, type TodoForm } from './todo-types';

/** The form that adds a to-do; it keeps what was typed when the engine refuses it. */
export function TodoCreateForm({ onCreate }: { onCreate: (form: TodoForm) => Promise<boolean> }) {
  const { tx } = useLocale();
  const { form, change, submit, canSubmit } = useTitledForm(
    () => EMPTY_TODO_FORM,
    onCreate,
    // The priority and the switch stay for the next to-do.
    { title: '', description: '', due: '', remindAt: '', rrule: '' },
  );
  return (
    <form onSubmit={(event) => void submit(event)} aria-label={tx('新建待办', 'New todo')} className={`${CARD} space-y-3`}>
      <TodoFormFields
        form={form}
        change={change}
        asSwitch
        texts={{
          title: tx('新建待办标题... *', 'New todo title... *'),
          rrule: tx('重复规则 (可选 FREQ=WEEKLY)', 'Recurrence (optional FREQ=WEEKLY)'),
          description: tx('备注详情（可选）', 'Notes (optional)'),
          descriptionLabel: tx('备注', 'Notes'),
          due: tx('到期日:', 'Due:'),
          reminder: tx('到期提醒', 'Remind'),
          remindAt: tx('自定义提醒时间(留空同到期日):', 'Custom remind time:'),
        }}
      >
        <button type="submit" disabled={!canSubmit} className={PRIMARY_BUTTON}>
          <Plus size={14} aria-hidden="true" />
          {tx('添加待办', 'Add Todo')}
        </button>
      </TodoFormFields>
    </form>
  );
}
