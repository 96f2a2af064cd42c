import type { LocaleContextValue } from '../../core/locale/locale-context';

/** The engine's answer to a test push: each channel's own account of what it did. */
export interface TestPushAnswer {
  channels?: Partial<Record<'desktop_ws' | 'wechat' | 'bark', { detail?: string | null } | null>>;
}

/** One line naming each channel's answer; the desktop is "ok" when it says nothing, the others "-". */
export function pushReceiptText(answer: TestPushAnswer | undefined, tx: LocaleContextValue['tx']): string {
  const detail = (channel: 'desktop_ws' | 'wechat' | 'bark') => answer?.channels?.[channel]?.detail;
  return (
    `${tx('桌面端原生: ', 'Desktop native: ')}${detail('desktop_ws') || 'ok'}` +
    `${tx(' | 微信 ClawBot: ', ' | WeChat ClawBot: ')}${detail('wechat') || '-'}` +
    ` | Bark: ${detail('bark') || '-'}`
  );
}

/** The message a test push sends through every channel. */
export const TEST_PUSH_MESSAGE = {
  title: 'Quorvell 测试提醒',
  body: '如果你在 Mac 通知中心、桌面 Toast 或 iPhone Bark 看到这条消息，说明通道畅通。',
  severity: 'normal',
};
