import { INPUT } from '../../../core/components/field-styles';
import { useLocale } from '../../../core/locale/locale-context';
import { GROUPS } from '../markets';

/** The selector of an asset's group. */
export function GroupSelect({ value, onChange }: { value: string; onChange: (group: string) => void }) {
  const { tx } = useLocale();
  return (
    <select aria-label={tx('分组', 'Group')} value={value} onChange={(event) => onChange(event.target.value)} className={INPUT}>
      {GROUPS.map((choice) => (
        <option key={choice.id} value={choice.id}>
          {tx(choice.zh, choice.en)}
        </option>
      ))}
    </select>
  );
}
