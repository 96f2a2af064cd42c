import { EDIT_FORM } from '../../core/components/field-styles';
import { EditFormButtons } from '../../core/components/edit-actions';
import { useTitledForm } from '../../core/components/use-titled-form';
import { useLocale } from '../../core/locale/locale-context';
import { TodoFormFields } from './todo-form-fields';
import { formOfTodo } from './todo-payload';
import type { Todo, TodoForm } from './todo-types';

interface Props {
  todo: Todo;
  /** Resolves true when saved; the page then leaves edit mode. */
  onSave: (form: TodoForm) => Promise<boolean>;
  onCancel: () => void;
}

/** A to-do's row in edit mode; it stays open with what was typed when the engine refuses it. */
export function TodoEditForm({ todo, onSave, onCancel }: Props) {
  const { tx } = useLocale();
  const { form, change, submit, canSubmit } = useTitledForm(() => formOfTodo(todo), onSave);
  return (
    <form
      onSubmit={(event) => void submit(event)}
      aria-label={tx('编辑待办', 'Edit todo')}
      className={EDIT_FORM}
    >
      <TodoFormFields
        form={form}
        change={change}
        asSwitch={false}
        texts={{
          title: tx('待办标题 *', 'Todo title *'),
          rrule: tx('重复规则', 'Recurrence rule'),
          description: tx('详细备注（可选）', 'Details / notes (optional)'),
          descriptionLabel: tx('详细备注', 'Details'),
          due: tx('到期时间:', 'Due time:'),
          reminder: tx('开启提醒', 'Enable reminder'),
          remindAt: tx('提醒时间:', 'Remind at:'),
          remindAtPlaceholder: tx('留空则按到期时间', 'Defaults to due time'),
        }}
      >
        <EditFormButtons canSave={canSubmit} onCancel={onCancel} />
      </TodoFormFields>
    </form>
  );
}
