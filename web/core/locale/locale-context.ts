import { createContext, useContext } from 'react';
import { translate, type PlaceholderValues } from './translate';
import type { LocaleId } from './locales';

export interface LocaleContextValue {
  locale: LocaleId;
  setLocale: (id: LocaleId, sync?: boolean) => void;
  /** Keyed dictionary text with `{name}` placeholders. */
  t: (key: string, values?: PlaceholderValues) => string;
  /** Inline Simplified Chinese / English text; the Traditional form is generated unless given. */
  tx: (zh: string, en: string, tw?: string) => string;
}

// Outside a provider: Simplified Chinese texts and a locale that cannot change.
const OUTSIDE_PROVIDER: LocaleContextValue = {
  locale: 'zh-CN',
  setLocale: () => {},
  t: (key, values) => translate('zh-CN', key, values),
  tx: (zh) => zh,
};

export const LocaleContext = createContext<LocaleContextValue>(OUTSIDE_PROVIDER);

export function useLocale(): LocaleContextValue {
  return useContext(LocaleContext);
}
