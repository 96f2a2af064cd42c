import { FIELD } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { BUSINESS_STAGES } from './business-types';

interface Props {
  value: string;
  onChange: (stage: string) => void;
  label: string;
  className?: string;
}

/** A drop-down over all six stages. */
export function StageSelect({ value, onChange, label, className = FIELD }: Props) {
  const { tx } = useLocale();
  return (
    <select aria-label={label} value={value} onChange={(event) => onChange(event.target.value)} className={className}>
      {BUSINESS_STAGES.map((stage) => (
        <option key={stage.id} value={stage.id}>
          {tx(stage.zh, stage.en)}
        </option>
      ))}
    </select>
  );
}
