import { Bot, ChevronRight, MessageSquare } from 'lucide-react';
import type { Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { LIST_CAPS, barWidth, firstOf, formatCompactCount, monthCostYuan, usagePercent } from './brief-formats';
import type { AiSummary, MorningBrief } from './brief-types';
import { EmptyLine, PanelCard, RowButton } from './panel-card';

const SESSION_TONES: Record<string, string> = {
  waiting_approval: 'bg-amber-500/15 text-amber-300',
  running: 'bg-emerald-500/15 text-emerald-300',
};

/** The model in use and this month's spend, recent chats, and the latest coding-agent sessions. */
export function AiEnginePanel({ brief, onNavigate }: { brief: MorningBrief | undefined; onNavigate: Navigate }) {
  const { tx } = useLocale();
  const ai = brief?.ai_summary;
  const conversations = ai?.recent_conversations ?? [];
  const sessions = firstOf(brief?.agent_sessions, LIST_CAPS.agentSessions);
  return (
    <PanelCard
      title={tx('AI 引擎 · 近期对话 & Agent 动态', 'AI Engine · Chats & Dev Agents')}
      links={[
        { label: tx('额度明细', 'Quota'), target: 'llm' },
        { label: tx('AI 对话 →', 'AI Chat →'), target: 'chat' },
      ]}
      onNavigate={onNavigate}
    >
      <div className="space-y-2">
        {ai && <ModelBox ai={ai} />}
        {conversations.length === 0 && sessions.length === 0 ? (
          <EmptyLine>{tx('暂无近期 AI 对话或开发 Agent 会话。', 'No recent AI chats or dev agent sessions.')}</EmptyLine>
        ) : (
          <>
            <ul>
              {conversations.map((chat) => (
                <li key={chat.id}>
                  <RowButton onClick={() => onNavigate('chat', { conversationId: chat.id })}>
                    <MessageSquare size={14} aria-hidden="true" className="shrink-0 text-indigo-400" />
                    <span className="min-w-0 flex-1 truncate">{chat.title}</span>
                    <span className="hidden shrink-0 text-slate-500 sm:inline">{chat.model}</span>
                    <span className="shrink-0 text-slate-500">{chat.message_count}</span>
                    <ChevronRight size={14} aria-hidden="true" className="shrink-0 text-slate-500" />
                  </RowButton>
                </li>
              ))}
            </ul>
            {sessions.length > 0 && (
              <ul className="border-t border-slate-800 pt-2">
                {sessions.map((session) => (
                  <li key={session.id}>
                    <RowButton onClick={() => onNavigate('agents')}>
                      <Bot size={14} aria-hidden="true" className="shrink-0 text-emerald-400" />
                      <span className="min-w-0 flex-1 truncate">{session.title}</span>
                      <span className={`shrink-0 rounded-full px-2 py-0.5 text-[11px] ${SESSION_TONES[session.status] ?? 'bg-slate-800 text-slate-400'}`}>
                        {session.provider} · {session.status}
                      </span>
                    </RowButton>
                  </li>
                ))}
              </ul>
            )}
          </>
        )}
      </div>
    </PanelCard>
  );
}

function ModelBox({ ai }: { ai: AiSummary }) {
  const { tx } = useLocale();
  const pct = usagePercent(ai);
  return (
    <div className="rounded-lg border border-slate-800 bg-slate-950 p-2 text-xs">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <span className="min-w-0 break-words text-slate-200">
          {ai.configured ? `${ai.provider_name ?? ''} · ${ai.model ?? ''}` : tx('未配置默认大模型', 'No default LLM configured')}
        </span>
        <span className="text-slate-400">
          {tx('本月', 'Month')} {formatCompactCount(ai.month_tokens ?? 0)} tok · ¥{monthCostYuan(ai)}
        </span>
      </div>
      {pct !== null && (
        <div
          role="meter"
          aria-label={tx('额度使用', 'Quota used')}
          aria-valuenow={pct}
          aria-valuetext={`${pct}%`}
          className="mt-2 h-1.5 overflow-hidden rounded-full bg-slate-800"
        >
          <div
            className={`h-full rounded-full ${ai.alert_triggered ? 'bg-amber-500' : 'bg-indigo-500'}`}
            style={{ width: `${barWidth(pct)}%` }}
          />
        </div>
      )}
    </div>
  );
}
