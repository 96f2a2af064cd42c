import { MessageCircle } from 'lucide-react';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { formatLocalDateTime } from '../../core/time/local-date-time';
import { Badge, type BadgeTone, SectionCard } from './section-card';
import type { WeChatStatus } from './settings-types';
import type { useWeChatLink } from './use-wechat-link';

type Link = ReturnType<typeof useWeChatLink>;

function StatusBadge({ status }: { status: WeChatStatus | null }) {
  const { tx } = useLocale();
  const [tone, label]: [BadgeTone, string] =
    status?.status === 'connected'
      ? status.has_context_token
        ? ['green', tx('在线双向就绪', 'Online & Ready')]
        : ['amber', tx('已扫码 · 待微信发首条消息激活推送', 'Linked · Send 1 msg in WeChat')]
      : status?.status === 'expired'
        ? ['red', tx('会话已过期 · 请重新扫码', 'Expired · Re-scan QR')]
        : ['slate', tx('未绑定', 'Not Linked')];
  return <Badge tone={tone}>{label}</Badge>;
}

function CommandHelp() {
  const { tx } = useLocale();
  const code = 'rounded bg-slate-800 px-1 font-mono text-indigo-300';
  return (
    <div className="grid grid-cols-1 gap-3 rounded-lg border border-slate-800 p-3 text-xs text-slate-300 md:grid-cols-2">
      <div className="space-y-1">
        <p className="font-medium text-slate-200">{tx('日常与 Agent 指令', 'Daily & Agent')}</p>
        <ul className="list-disc space-y-1 pl-4">
          <li>{tx('直接发文字/链接 → 收件箱自动分诊', 'Text/URL → Inbox AI triage')}</li>
          <li>
            <code className={code}>/todo &lt;内容&gt;</code> · <code className={code}>/today</code> · {tx('回复 允许/拒绝 审批', 'allow/deny approval')}
          </li>
        </ul>
      </div>
      <div className="space-y-1">
        <p className="font-medium text-slate-200">{tx('K12 学习辅导指令', 'K12 Study Commands')}</p>
        <ul className="list-disc space-y-1 pl-4">
          <li>{tx('直接转发群里的 PDF / Word / 作业照片 → 自动存资料库', 'Forward PDF / Word / photos → auto-save to Study Library')}</li>
          <li>
            <code className={code}>/作业 数学 [内容]</code> {tx('存文字作业或开启10分钟连续收集', 'save text homework or 10m capture mode')}
          </li>
          <li>
            <code className={code}>/出题 数学 [题数] [基础|标准|拔高]</code> {tx('手机出卷并生成 A4 打印 PDF', 'generate targeted quiz + A4 print PDF')}
          </li>
          <li>
            <code className={code}>/k12</code> · <code className={code}>/错题 数学 &lt;题&gt;</code> · <code className={code}>/讲题 &lt;题&gt;</code>
          </li>
        </ul>
      </div>
    </div>
  );
}

/** The messaging bot: its link state, switches, the login QR and its commands. */
export function WeChatSection({ status, link }: { status: WeChatStatus | null; link: Link }) {
  const { tx, locale } = useLocale();
  const connected = status?.status === 'connected';
  return (
    <SectionCard
      title={tx('微信 ClawBot 双向通道（腾讯官方 iLink 协议）', 'WeChat ClawBot Two-Way Channel (Tencent iLink)')}
      icon={MessageCircle}
      aside={<StatusBadge status={status} />}
    >
      <p className="text-sm text-slate-300">
        {tx('绑定后可在微信接收 Quorvell 提醒/晨报/Agent 审批通知并带链接直达工作台；同时支持日常与 K12 微信指令：', 'Receive reminders, briefs & Agent approval alerts in WeChat with deep links, plus daily & K12 Study commands:')}
      </p>
      <CommandHelp />
      <div className="space-y-2 text-sm text-slate-300">
        <label className="flex items-center gap-2">
          <input type="checkbox" checked={status?.enabled ?? true} onChange={(event) => void link.setSwitch('enabled', event.target.checked)} />
          {tx('启用微信主动推送', 'Enable proactive WeChat push')}
        </label>
        <label className="flex items-center gap-2">
          <input type="checkbox" checked={status?.desensitized_push ?? false} onChange={(event) => void link.setSwitch('desensitized_push', event.target.checked)} />
          {tx('隐私脱敏模式（微信仅发“有新提醒 + 链接”，不发送正文细节）', 'Privacy mode (send generic alert + deep link only)')}
        </label>
      </div>
      {status?.last_error && (
        <p className="rounded-lg border border-amber-500/40 bg-amber-500/10 px-3 py-2 text-xs break-words text-amber-200">
          {tx('最近状态提示：', 'Status note: ')}
          {status.last_error}
        </p>
      )}
      <div className="flex flex-wrap gap-2">
        <button type="button" disabled={link.busy} onClick={() => void link.requestQr()} className={PRIMARY_BUTTON}>
          {connected ? tx('重新扫码绑定', 'Re-scan QR') : tx('生成微信扫码绑定二维码', 'Generate WeChat Binding QR')}
        </button>
        {connected && (
          <>
            <button type="button" disabled={link.busy} onClick={() => void link.testPush()} className={SECONDARY_BUTTON}>
              {tx('发送微信测试消息', 'Send Test Message')}
            </button>
            <button type="button" onClick={() => void link.refresh()} className={SECONDARY_BUTTON}>
              {tx('刷新状态', 'Refresh')}
            </button>
            <button type="button" onClick={() => void link.disconnect()} className={SECONDARY_BUTTON}>
              {tx('解除绑定', 'Disconnect')}
            </button>
          </>
        )}
      </div>
      {connected && (
        <p className="text-xs break-words text-slate-500">
          Bot ID: {status.ilink_bot_id || '-'} · {tx('最近微信互动:', 'Last message:')}{' '}
          {status.last_user_msg_at
            ? formatLocalDateTime(status.last_user_msg_at, locale)
            : tx('尚未收到消息（请用微信给 ClawBot 发一句 /help）', 'Waiting for first message (/help)')}
        </p>
      )}
      {(link.qr || link.qrMessage) && (
        <div className="space-y-2">
          {link.qr && <img src={link.qr.qrcode_svg} alt="WeChat ClawBot Login QR" width={192} height={192} className="rounded-lg bg-white p-2" />}
          {link.qrMessage && <p className="text-xs text-slate-300">{link.qrMessage}</p>}
        </div>
      )}
    </SectionCard>
  );
}
