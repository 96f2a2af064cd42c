import type { InspectItem, Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { LIST_CAPS, firstOf, fullDate } from './brief-formats';
import type { MorningBrief } from './brief-types';
import { EmptyLine, PanelCard } from './panel-card';

type Props = { brief: MorningBrief | undefined; onNavigate: Navigate };

const SENTIMENTS: Record<string, { zh: string; en: string; tone: string }> = {
  bullish: { zh: '利好', en: 'Bullish', tone: 'bg-rose-500/15 text-rose-300' },
  bearish: { zh: '利空', en: 'Bearish', tone: 'bg-emerald-500/15 text-emerald-300' },
};
const NEUTRAL = { zh: '中性', en: 'Neutral', tone: 'bg-slate-800 text-slate-400' };

/** The most relevant investing catalysts; one opens in the inspector. */
export function CatalystsPanel({ brief, onNavigate, onInspect }: Props & { onInspect: (item: InspectItem) => void }) {
  const { tx } = useLocale();
  const catalysts = firstOf(brief?.invest_catalysts, LIST_CAPS.catalysts);
  return (
    <PanelCard
      title={tx('投研降噪催化（高相关优先）', 'Investing Catalysts (High Relevance)')}
      links={[{ label: tx('投资助手 →', 'Investing →'), target: 'investing' }]}
      onNavigate={onNavigate}
    >
      {catalysts.length === 0 ? (
        <EmptyLine>
          {tx('暂无催化事件，可在「投资助手」同步财联社/东财/同花顺快讯或录入情报', 'No catalysts yet. Sync market news feeds in Investing.')}
        </EmptyLine>
      ) : (
        <ul className="space-y-1">
          {catalysts.map((catalyst) => {
            const sentiment = SENTIMENTS[catalyst.sentiment] ?? NEUTRAL;
            return (
              <li key={catalyst.id}>
                <button
                  type="button"
                  onClick={() => onInspect({ title: catalyst.title, body: catalyst.ai_impact_analysis || catalyst.title })}
                  className="block w-full min-w-0 rounded-lg px-2 py-1.5 text-left text-xs hover:bg-slate-800"
                >
                  <span className="flex flex-wrap items-center gap-2">
                    <span className={`rounded-full px-2 py-0.5 text-[11px] ${sentiment.tone}`}>{tx(sentiment.zh, sentiment.en)}</span>
                    <span className="text-slate-500">
                      {catalyst.relevance_score}
                      {tx('分', ' pts')}
                    </span>
                    <span className="min-w-0 flex-1 break-words text-slate-200">{catalyst.title}</span>
                  </span>
                  {catalyst.ai_impact_analysis && <span className="mt-1 line-clamp-2 block text-slate-400">{catalyst.ai_impact_analysis}</span>}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </PanelCard>
  );
}

/** People to follow up with today, then trade plans due for review. */
export function FollowupsPanel({ brief, onNavigate }: Props) {
  const { tx } = useLocale();
  const followups = brief?.due_followups ?? [];
  const plans = brief?.due_invest_plans ?? [];
  return (
    <PanelCard
      title={tx('今日人脉跟进 & 待复盘交易计划', 'CRM Follow-ups & Due Trade Plans')}
      links={[{ label: tx('人脉 CRM →', 'CRM →'), target: 'business' }]}
      onNavigate={onNavigate}
    >
      {followups.length === 0 && plans.length === 0 ? (
        <EmptyLine>{tx('今日无到期跟进或交易复盘提醒', 'No due follow-ups or trade reviews today')}</EmptyLine>
      ) : (
        <ul className="space-y-2 text-xs">
          {followups.map((person) => (
            <li key={`f-${person.id}`} className="min-w-0 break-words">
              <span className="text-slate-200">
                {person.name}
                {person.role_or_company ? ` · ${person.role_or_company}` : ''}
              </span>{' '}
              <span className="text-cyan-300">
                {tx('跟进日', 'Due')} {fullDate(person.next_followup_at)}
              </span>
              {person.notes_summary && <span className="block text-slate-400">{person.notes_summary}</span>}
            </li>
          ))}
          {plans.map((plan) => (
            <li key={`p-${plan.id}`} className="min-w-0 break-words">
              <span className="text-slate-200">
                {tx('交易复盘', 'Trade Review')}：{plan.asset_name} ({plan.asset_symbol}) [{plan.direction.toUpperCase()}]
              </span>{' '}
              <span className="text-amber-300">{fullDate(plan.review_due_at)}</span>
              {plan.entry_logic && <span className="block text-slate-400">{plan.entry_logic}</span>}
            </li>
          ))}
        </ul>
      )}
    </PanelCard>
  );
}

/** Business projects being validated or pushed forward. */
export function ProjectsPanel({ brief, onNavigate }: Props) {
  const { tx } = useLocale();
  const projects = brief?.active_projects ?? [];
  return (
    <PanelCard
      title={tx('推进中的商业项目', 'Active Business Projects')}
      links={[{ label: tx('商业看板 →', 'Business →'), target: 'business' }]}
      onNavigate={onNavigate}
    >
      {projects.length === 0 ? (
        <EmptyLine>{tx('暂无处于验证中/立项推进的商业项目', 'No active business projects yet')}</EmptyLine>
      ) : (
        <ul className="space-y-2 text-xs">
          {projects.map((project) => (
            <li key={project.id} className="min-w-0 break-words">
              <span className="flex flex-wrap items-center gap-2">
                <span className="text-sm text-slate-200">{project.title}</span>
                <span className="rounded-full bg-indigo-500/15 px-2 py-0.5 text-[11px] text-indigo-300">{project.stage}</span>
              </span>
              <span className="block text-slate-400">
                {tx('下一步', 'Next')}：{project.next_action || tx('未填写', 'N/A')} ·{tx('营收', 'Rev')} ¥{project.actual_revenue} /{' '}
                {tx('预算', 'Budget')} ¥{project.estimated_cost}
              </span>
            </li>
          ))}
        </ul>
      )}
    </PanelCard>
  );
}
