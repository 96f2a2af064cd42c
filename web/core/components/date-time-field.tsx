import { FIELD } from './field-styles';

// What a browser's date-and-time field can hold; anything else it would silently empty.
const FIELD_VALUE = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}$/;

interface Props {
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
}

/**
 * A local date-and-time field. A stored text that is no date is shown as plain text instead, so
 * it is neither lost on save nor hidden: the engine then names the field it cannot read.
 */
export function DateTimeField({ value, onChange, placeholder }: Props) {
  return (
    <input
      type={value === '' || FIELD_VALUE.test(value) ? 'datetime-local' : 'text'}
      value={value}
      placeholder={placeholder}
      onChange={(event) => onChange(event.target.value)}
      className={FIELD}
    />
  );
}
