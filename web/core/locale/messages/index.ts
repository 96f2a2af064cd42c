import type { LocaleId } from '../locales';
import { EN_US } from './en-us';
import type { MessageMap } from './message-key';
import { ZH_CN } from './zh-cn';
import { ZH_TW } from './zh-tw';

export type { MessageKey, MessageMap } from './message-key';

/** The keyed dictionary, one flat map per locale. */
export const MESSAGES: Record<LocaleId, MessageMap> = { 'zh-CN': ZH_CN, 'zh-TW': ZH_TW, 'en-US': EN_US };
