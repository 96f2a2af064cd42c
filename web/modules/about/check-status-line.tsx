import { Info, ShieldCheck, WifiOff } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { localeDateTimeText } from '../../core/time/local-date-time';
import { hostOf, SITE_URL } from './site-addresses';
import type { CheckState } from './use-release-check';

/** Whether the shown facts came from the site or are the built-in copy, and when that was checked. */
export function CheckStatusLine({ state, checkedAt }: { state: CheckState; checkedAt: Date | null }) {
  const { tx, locale } = useLocale();
  const host = hostOf(SITE_URL);
  const [icon, text, colour] =
    state === 'online'
      ? [<ShieldCheck key="online" size={16} aria-hidden="true" />, tx('已从官网实时同步最新版本与更新日志', `Synced live version & changelog from ${host}`), 'text-emerald-300']
      : state === 'fallback'
        ? [
            <WifiOff key="fallback" size={16} aria-hidden="true" />,
            tx(
              '暂未连接到官网元数据接口（离线或官网尚未部署），当前展示软件内置版本信息',
              `Could not reach ${host}/meta (offline or not deployed yet); showing built-in info`,
            ),
            'text-amber-300',
          ]
        : [<Info key="loading" size={16} aria-hidden="true" />, tx(`正在连接 ${host} 获取最新动态...`, `Connecting to ${host}...`), 'text-slate-400'];
  return (
    <div role="status" className={`flex flex-wrap items-center justify-between gap-2 text-sm ${colour}`}>
      <span className="flex min-w-0 items-center gap-2 break-words">
        {icon}
        {text}
      </span>
      {checkedAt && state !== 'loading' ? (
        <span className="text-xs text-slate-500">
          {tx('检查时间：', 'Checked: ')}
          {localeDateTimeText(checkedAt, locale, true)}
        </span>
      ) : null}
    </div>
  );
}
