import type { ZH_CN } from './zh-cn';

export type MessageKey = keyof typeof ZH_CN;

/** A locale's texts: the compiler holds every map to the same keys. */
export type MessageMap = Record<MessageKey, string>;
