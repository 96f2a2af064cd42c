import { Bell, BellRing } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';

/** The title, what the engine delivers through, and the test push button. */
export function RemindersHeader({ onTestPush }: { onTestPush: () => void }) {
  const { tx } = useLocale();
  return (
    <header className="flex flex-wrap items-start justify-between gap-3">
      <div className="flex min-w-0 flex-[1_1_18rem] items-start gap-3">
        <span className="rounded-lg bg-amber-500/15 p-2 text-amber-300">
          <Bell size={20} aria-hidden="true" />
        </span>
        <div className="min-w-0">
          <h1 className="text-lg font-semibold text-slate-100">{tx('提醒引擎（Reminders）', 'Reminders Engine')}</h1>
          <p className="mt-0.5 text-xs text-slate-400">
            {tx(
              '支持按分钟、小时、天倒计时或指定日期时间提醒，到点通过桌面端原生通知、应用内弹窗和 Bark 三路送达',
              'Supports minutes/hours/days & exact timestamps via macOS native alerts, WeChat ClawBot & Bark',
            )}
          </p>
        </div>
      </div>
      <button
        type="button"
        onClick={onTestPush}
        className="inline-flex shrink-0 items-center gap-1.5 rounded-lg bg-amber-500 px-3 py-1.5 text-xs font-semibold text-slate-950 hover:bg-amber-400"
      >
        <BellRing size={14} aria-hidden="true" />
        {tx('发送测试推送 (本机 + Bark)', 'Send Test Push (Native + Bark)')}
      </button>
    </header>
  );
}
