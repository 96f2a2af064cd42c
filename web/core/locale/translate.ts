import type { LocaleId } from './locales';
import { MESSAGES } from './messages';
import { toTraditional } from './to-traditional';

export type PlaceholderValues = Record<string, string | number>;

/**
 * The dictionary text of `key` in `locale`, falling back to the Simplified Chinese text and then
 * to the key itself, with every `{name}` replaced by its value.
 */
export function translate(locale: LocaleId, key: string, values?: PlaceholderValues): string {
  const reference: Record<string, string> = MESSAGES['zh-CN'];
  const map: Record<string, string> = MESSAGES[locale] ?? reference;
  return fillPlaceholders(map[key] ?? reference[key] ?? key, values);
}

/** `text` with every `{name}` replaced by its value in `values`. */
export function fillPlaceholders(text: string, values?: PlaceholderValues): string {
  for (const [name, value] of Object.entries(values ?? {})) text = text.replaceAll(`{${name}}`, String(value));
  return text;
}

/** An inline text pair in `locale`; Traditional Chinese is generated unless given. */
export function inlineText(locale: LocaleId, zh: string, en: string, tw?: string): string {
  if (locale === 'en-US') return en;
  if (locale === 'zh-TW') return tw ?? toTraditional(zh);
  return zh;
}
