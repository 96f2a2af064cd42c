import { Check, X } from 'lucide-react';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { TodoFormFields } from './todo-form-fields';
import { formOfTodo } from './todo-payload';
import type { Todo, TodoForm } from './todo-types';
import { useTodoForm } from './use-todo-form';

interface Props {
  todo: Todo;
  /** Resolves true when saved; the page then leaves edit mode. */
  onSave: (form: TodoForm) => Promise<boolean>;
  onCancel: () => void;
}

/** A to-do's row in edit mode; it stays open with what was typed when the engine refuses it. */
export function TodoEditForm({ todo, onSave, onCancel }: Props) {
  const { tx } = useLocale();
  const { form, change, submit, canSubmit } = useTodoForm(() => formOfTodo(todo), onSave);
  return (
    <form
      onSubmit={(event) => void submit(event)}
      aria-label={tx('编辑待办', 'Edit todo')}
      className="space-y-2 rounded-xl border border-indigo-500/50 bg-slate-900 p-3"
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
        <button type="button" onClick={onCancel} className={SECONDARY_BUTTON}>
          <X size={14} aria-hidden="true" /> {tx('取消', 'Cancel')}
        </button>
        <button
          type="submit"
          disabled={!canSubmit}
          className="inline-flex items-center justify-center gap-1.5 rounded-lg bg-emerald-600 px-3 py-1.5 text-xs font-medium text-white hover:bg-emerald-500 disabled:cursor-not-allowed disabled:opacity-50"
        >
          <Check size={14} aria-hidden="true" /> {tx('保存修改', 'Save changes')}
        </button>
      </TodoFormFields>
    </form>
  );
}
