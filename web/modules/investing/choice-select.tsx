import { INPUT } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import type { Choice } from './markets';

interface Props {
  label: string;
  choices: readonly Choice[];
  value: string;
  onChange: (id: string) => void;
}

/** A selector over one of the page's label tables (directions, statuses). */
export function ChoiceSelect({ label, choices, value, onChange }: Props) {
  const { tx } = useLocale();
  return (
    <select aria-label={label} value={value} onChange={(event) => onChange(event.target.value)} className={INPUT}>
      {choices.map((choice) => (
        <option key={choice.id} value={choice.id}>
          {tx(choice.zh, choice.en)}
        </option>
      ))}
    </select>
  );
}
