import { FIELD } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { PRIORITIES } from './todo-priorities';

/** The priority drop-down of both to-do forms. */
export function PrioritySelect({ value, onChange }: { value: number; onChange: (value: number) => void }) {
  const { tx } = useLocale();
  return (
    <select
      aria-label={tx('优先级', 'Priority')}
      value={value}
      onChange={(event) => onChange(Number(event.target.value))}
      className={FIELD}
    >
      {PRIORITIES.map((priority) => (
        <option key={priority.value} value={priority.value}>
          {tx(priority.choice.zh, priority.choice.en)}
        </option>
      ))}
    </select>
  );
}
