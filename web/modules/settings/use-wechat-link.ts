import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import type { WeChatPoll, WeChatQr, WeChatStatus, WeChatTestResult } from './settings-types';

export const QR_POLL_INTERVAL_MS = 2200;
/** A QR nobody scans is given up after this long, like one the service reports expired. */
export const QR_POLL_LIMIT_MS = 8 * 60 * 1000;

interface Options {
  say: (message: string) => void;
  setStatus: (status: WeChatStatus) => void;
}

/** Linking the messaging bot: the login QR with its poll, the test push, disconnect, switches. */
export function useWeChatLink({ say, setStatus }: Options) {
  const { tx } = useLocale();
  const [qr, setQr] = useState<WeChatQr | null>(null);
  const [qrMessage, setQrMessage] = useState('');
  const [busy, setBusy] = useState(false);
  const timer = useRef<ReturnType<typeof setInterval> | undefined>(undefined);

  const stopPoll = useCallback(() => {
    clearInterval(timer.current);
    timer.current = undefined;
  }, []);
  useEffect(() => stopPoll, [stopPoll]);

  const expiredText = tx('二维码已过期，请点击「生成二维码」重新获取。', 'QR expired, generate a new one.');

  const pollOnce = async (code: string, startedAt: number) => {
    if (Date.now() - startedAt >= QR_POLL_LIMIT_MS) {
      stopPoll();
      setQrMessage(expiredText);
      return;
    }
    let answer: WeChatPoll;
    try {
      answer = await api.pollWeChatQr<WeChatPoll>(code);
    } catch {
      return; // A failed poll is silent; the next one tries again.
    }
    if (answer.bot_status) setStatus(answer.bot_status);
    if (answer.scan_status === 'scaned') {
      setQrMessage(tx('已扫码，请在微信客户端点击「确认」...', 'Scanned! Tap Confirm in WeChat...'));
    } else if (answer.scan_status === 'confirmed') {
      stopPoll();
      setQr(null);
      setQrMessage('');
      say(tx('微信 ClawBot 绑定成功！请现在用微信给机器人随便发一条消息（如 /help）以激活 24 小时主动推送窗口。', 'WeChat ClawBot linked! Send any message (e.g. /help) in WeChat to activate proactive push.'));
    } else if (answer.scan_status === 'expired') {
      stopPoll();
      setQrMessage(expiredText);
    }
  };

  const requestQr = async () => {
    stopPoll();
    setBusy(true);
    setQrMessage(tx('正在向腾讯 iLink 请求登录二维码...', 'Requesting WeChat iLink QR code...'));
    try {
      const answer = await api.requestWeChatQr<WeChatQr>();
      setQr(answer);
      setQrMessage(tx('请用微信扫描下方二维码，并在手机上确认绑定 ClawBot', 'Scan this QR code with WeChat and confirm binding on your phone'));
      const startedAt = Date.now();
      timer.current = setInterval(() => void pollOnce(answer.qrcode, startedAt), QR_POLL_INTERVAL_MS);
    } catch (error) {
      setQrMessage('');
      say(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const refresh = async () => {
    try {
      setStatus(await api.getWeChatStatus<WeChatStatus>());
    } catch (error) {
      say(errorText(error));
    }
  };

  const testPush = async () => {
    setBusy(true);
    try {
      const result = await api.testWeChatPush<WeChatTestResult>();
      say((result.ok ? tx('微信测试推送成功：', 'WeChat test sent: ') : tx('微信推送提示：', 'WeChat notice: ')) + (result.detail ?? ''));
      await refresh();
    } catch (error) {
      say(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const disconnect = async () => {
    stopPoll();
    setQr(null);
    setQrMessage('');
    try {
      setStatus(await api.disconnectWeChat<WeChatStatus>());
      say(tx('已解除微信 ClawBot 绑定。', 'WeChat ClawBot disconnected.'));
    } catch (error) {
      say(errorText(error));
    }
  };

  const setSwitch = async (field: 'enabled' | 'desensitized_push', value: boolean) => {
    try {
      setStatus(await api.updateWeChatConfig<WeChatStatus>({ [field]: value }));
    } catch (error) {
      say(errorText(error));
    }
  };

  return { qr, qrMessage, busy, requestQr, testPush, refresh, disconnect, setSwitch };
}
