export const TRANSLATE_LANGUAGES = [
  { id: 'auto', zh: '自动检测', en: 'Auto' },
  { id: 'zh-CN', zh: '简体中文', en: 'Chinese (S)' },
  { id: 'en', zh: '英语', en: 'English' },
  { id: 'zh-TW', zh: '繁體中文', en: 'Chinese (T)' },
  { id: 'ja', zh: '日语', en: 'Japanese' },
  { id: 'ko', zh: '韩语', en: 'Korean' },
  { id: 'fr', zh: '法语', en: 'French' },
  { id: 'de', zh: '德语', en: 'German' },
] as const;

/**
 * The languages after the swap button. From "auto" there is nothing to put in the target, so
 * the source takes the target and the target becomes Simplified Chinese (English when the
 * target already was Chinese); otherwise the two change places.
 */
export function swappedLanguages(source: string, target: string): { source: string; target: string } {
  if (source === 'auto') return { source: target, target: target === 'zh-CN' ? 'en' : 'zh-CN' };
  return { source: target, target: source };
}
