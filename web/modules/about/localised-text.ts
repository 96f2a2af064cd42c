import type { LocaleId } from '../../core/locale/locales';

/** A text as the site publishes it: plain, or one entry per locale id. */
export type LocalisedText = string | Partial<Record<string, string>>;

/** The entry for `locale`, else Simplified Chinese, else English, else the first; never undefined. */
export function pickLocalised(text: unknown, locale: LocaleId): string {
  if (typeof text === 'string') return text;
  if (text === null || typeof text !== 'object' || Array.isArray(text)) return '';
  const entries = text as Record<string, unknown>;
  for (const key of [locale, 'zh-CN', 'en-US']) {
    const entry = entries[key];
    if (typeof entry === 'string') return entry;
  }
  const first = Object.values(entries).find((value) => typeof value === 'string');
  return typeof first === 'string' ? first : '';
}
