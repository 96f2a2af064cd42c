export type LocaleId = 'zh-CN' | 'zh-TW' | 'en-US';

export interface LocaleDefinition {
  id: LocaleId;
  label: string;
  shortLabel: string;
}

/** The three interface languages, in the order of the language switch and of cycling. */
export const LOCALES: readonly LocaleDefinition[] = [
  { id: 'zh-CN', label: '简体中文', shortLabel: '简' },
  { id: 'zh-TW', label: '繁體中文', shortLabel: '繁' },
  { id: 'en-US', label: 'English', shortLabel: 'EN' },
];

export const LOCALE_STORAGE_KEY = 'quorvell_locale';

export function isLocaleId(value: unknown): value is LocaleId {
  return LOCALES.some((entry) => entry.id === value);
}
