import { AlertTriangle } from 'lucide-react';
import type { ReactNode } from 'react';
import type { Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import type { SectionId } from '../../core/sections/section-ids';
import { formatCompactCount, usagePercent } from './brief-formats';
import type { MorningBrief } from './brief-types';

interface CounterProps {
  label: string;
  value: ReactNode;
  detail: ReactNode;
  target: SectionId;
  onNavigate: Navigate;
  warn?: boolean;
  corner?: ReactNode;
}

function Counter({ label, value, detail, target, onNavigate, warn = false, corner }: CounterProps) {
  return (
    <button
      type="button"
      onClick={() => onNavigate(target)}
      className={`qv-surface-card relative min-w-0 rounded-xl border p-3 text-left ${
        warn ? 'border-amber-500/50 bg-amber-500/10' : 'border-slate-800 bg-slate-900 hover:border-slate-600'
      }`}
    >
      <span className="block pr-5 text-xs text-slate-400">{label}</span>
      <span className="mt-1 flex flex-wrap items-baseline gap-1.5 text-2xl font-semibold text-slate-100">{value}</span>
      <span className="mt-1 block text-xs break-words text-slate-500">{detail}</span>
      {corner}
    </button>
  );
}

function Chip({ tone, children }: { tone: string; children: ReactNode }) {
  return <span className={`rounded-full px-1.5 py-0.5 text-[11px] font-medium ${tone}`}>{children}</span>;
}

/** Six counts across the user's areas; each opens its section. */
export function CounterCards({ brief, onNavigate }: { brief: MorningBrief | undefined; onNavigate: Navigate }) {
  const { tx } = useLocale();
  const stats = brief?.stats ?? {};
  const count = (n: number | undefined) => n ?? 0;
  const study = brief?.study_summary;
  const ai = brief?.ai_summary;
  const pct = ai ? usagePercent(ai) : null;
  const alert = stats.ai_quota_alert === true;
  const waiting = count(stats.waiting_approvals);
  const common = { onNavigate };

  return (
    <div role="group" aria-label={tx('今日数据', "Today's numbers")} className="grid grid-cols-2 gap-3 md:grid-cols-3 xl:grid-cols-6">
      <Counter
        {...common}
        label={tx('今日重点 Todo', 'Focus Todos')}
        value={count(stats.focus_todos)}
        detail={fillPlaceholders(tx('全部未完成 {n}', '{n} total open'), { n: count(stats.open_todos) })}
        target="todos"
      />
      <Counter
        {...common}
        label={tx('待分诊收件箱', 'Pending Inbox')}
        value={count(stats.pending_inbox)}
        detail={fillPlaceholders(tx('活跃提醒 {n}', '{n} reminders'), { n: count(stats.active_reminders) })}
        target="inbox"
      />
      <Counter
        {...common}
        label={tx('K12 待复盘错题', 'K12 Mistakes')}
        value={
          <>
            <span className="text-teal-500">{count(stats.study_unmastered_mistakes)}</span>
            {count(stats.study_due_mistakes) > 0 && (
              <Chip tone="bg-amber-500/15 text-amber-300">
                {count(stats.study_due_mistakes)} {tx('到期', 'due')}
              </Chip>
            )}
          </>
        }
        detail={study ? `${study.grade} · ${study.materials_count} 份资料` : tx('点击开启伴学', 'Open K12 Study')}
        target="study"
      />
      <Counter
        {...common}
        label={tx('今日 AI 调用', 'AI Calls Today')}
        value={
          <>
            {count(stats.ai_today_calls)}
            {pct !== null && <span className="text-xs font-normal text-slate-400">{pct}%</span>}
          </>
        }
        detail={`${tx('本月', 'Month')} ${formatCompactCount(count(stats.ai_month_tokens))} tok`}
        target="llm"
        warn={alert}
        corner={
          alert && (
            <AlertTriangle
              size={14}
              role="img"
              aria-label={tx('额度告警', 'Quota alert')}
              className="absolute top-3 right-3 text-amber-400"
            />
          )
        }
      />
      <Counter
        {...common}
        label={tx('活跃商业 / 跟进', 'Business / CRM')}
        value={
          <>
            {count(stats.active_projects)}
            {count(stats.due_followups) > 0 && (
              <Chip tone="bg-cyan-500/15 text-cyan-300">
                {count(stats.due_followups)} {tx('待跟进', 'due')}
              </Chip>
            )}
          </>
        }
        detail={fillPlaceholders(tx('投研关注 {n} 标的', '{n} assets'), { n: count(stats.tracked_assets) })}
        target="business"
      />
      <Counter
        {...common}
        label={tx('开发 Agent', 'Dev Agents')}
        value={
          <>
            {count(stats.running_agents)}
            <span className="text-xs font-normal text-slate-400">{tx('运行中', 'active')}</span>
          </>
        }
        detail={
          waiting > 0 ? (
            <span className="text-amber-300">
              {waiting} {tx('项待审批', 'waiting approval')}
            </span>
          ) : (
            fillPlaceholders(tx('共 {n} 个近期会话', '{n} recent sessions'), { n: brief?.agent_sessions?.length ?? 0 })
          )
        }
        target="agents"
        warn={waiting > 0}
      />
    </div>
  );
}
