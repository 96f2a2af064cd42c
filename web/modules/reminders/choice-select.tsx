import { FIELD } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import type { Choice } from './reminder-types';

interface Props {
  label: string;
  choices: readonly Choice[];
  value: string;
  onChange: (value: string) => void;
}

/** A drop-down of labelled choices (severity, status, countdown unit). */
export function ChoiceSelect({ label, choices, value, onChange }: Props) {
  const { tx } = useLocale();
  return (
    <select aria-label={label} value={value} onChange={(event) => onChange(event.target.value)} className={FIELD}>
      {choices.map((choice) => (
        <option key={choice.value} value={choice.value}>
          {tx(choice.zh, choice.en)}
        </option>
      ))}
    </select>
  );
}
