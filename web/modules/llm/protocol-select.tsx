import { useLocale } from '../../core/locale/locale-context';
import { INPUT, LABEL } from '../../core/components/field-styles';
import type { Protocol } from './llm-types';

const PROTOCOL_KEYS: readonly [Protocol, string][] = [
  ['openai_compatible', 'llm.protocolOpenai'],
  ['anthropic', 'llm.protocolAnthropic'],
  ['gemini', 'llm.protocolGemini'],
];

/** The wire protocol a provider speaks. */
export function ProtocolSelect({ value, onChange }: { value: Protocol; onChange: (protocol: Protocol) => void }) {
  const { t } = useLocale();
  return (
    <label className="space-y-1">
      <span className={LABEL}>{t('llm.protocol')}</span>
      <select value={value} onChange={(event) => onChange(event.target.value as Protocol)} className={INPUT}>
        {PROTOCOL_KEYS.map(([protocol, key]) => (
          <option key={protocol} value={protocol}>
            {t(key)}
          </option>
        ))}
      </select>
    </label>
  );
}
