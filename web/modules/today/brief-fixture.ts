// Test support: daily briefs as the engine answers them.
import type { DailyBrief, FocusTodo, MorningBrief } from './brief-types';

export const todo = (id: string, extra: Partial<FocusTodo> = {}): FocusTodo => ({
  id,
  title: `To-do ${id}`,
  status: 'todo',
  due_at: null,
  priority: 1,
  ...extra,
});

const times = <T>(n: number, make: (i: number) => T) => Array.from({ length: n }, (_, i) => make(i + 1));

/** A brief with something in every part; `morning` replaces parts of the morning brief. */
export function fullBrief(morning: Partial<MorningBrief> = {}, extra: Partial<DailyBrief> = {}): DailyBrief {
  return {
    date: '2026-12-14',
    evening_review_md: null,
    obsidian_note_id: null,
    ...extra,
    morning_brief: {
      stats: {
        focus_todos: 7,
        open_todos: 23,
        pending_inbox: 4,
        active_reminders: 2,
        study_unmastered_mistakes: 9,
        study_due_mistakes: 3,
        ai_quota_alert: false,
        ai_today_calls: 15,
        ai_month_tokens: 1_234_567,
        active_projects: 2,
        due_followups: 1,
        tracked_assets: 6,
        running_agents: 1,
        waiting_approvals: 0,
      },
      ai_summary: {
        configured: true,
        provider_name: 'DeepSeek',
        model: 'deepseek-chat',
        month_tokens: 45_600,
        month_cost_usd: 2,
        usd_to_cny_rate: 0,
        alert_triggered: false,
        token_used_pct: null,
        budget_used_pct: 40,
        daily_calls_used_pct: null,
        recent_conversations: [{ id: 'c1', title: 'Trip plan', model: 'deepseek-chat', message_count: 6 }],
      },
      study_summary: {
        profile_name: '小明',
        grade: '三年级',
        materials_count: 12,
        weak_points: [{ subject: '数学', knowledge_point: '分数', count: 3 }],
        due_mistakes: times(4, (i) => ({
          id: `m${i}`,
          subject: '数学',
          knowledge_point: `考点${i}`,
          next_review_at: '2026-12-15T08:00:00+08:00',
          question_text: `题目${i}`,
        })),
        recent_quizzes: [{ id: 'q1', title: 'Quiz one', status: 'completed', correct_count: 8, total_count: 10 }],
      },
      agent_sessions: times(3, (i) => ({ id: `s${i}`, title: `Session ${i}`, provider: 'codex', status: i === 1 ? 'running' : 'done' })),
      focus_todos: times(7, (i) => todo(`t${i}`, { due_at: i === 1 ? '2026-12-14T18:00:00+08:00' : null })),
      invest_catalysts: times(5, (i) => ({
        id: `k${i}`,
        title: `Catalyst ${i}`,
        sentiment: ['bullish', 'bearish', 'other'][i % 3]!,
        relevance_score: 90 - i,
        ai_impact_analysis: i === 1 ? 'Impact of one' : null,
      })),
      due_followups: [{ id: 'f1', name: 'Li Lei', role_or_company: 'ACME', next_followup_at: '2026-12-14T10:00:00+08:00', notes_summary: 'Send deck' }],
      due_invest_plans: [{ id: 'p1', asset_name: '茅台', asset_symbol: '600519', direction: 'long', review_due_at: '2026-12-14T15:00:00+08:00', entry_logic: 'Value' }],
      active_projects: [{ id: 'b1', title: 'Tea shop', stage: 'validating', next_action: null, actual_revenue: 1200, estimated_cost: 5000 }],
      ...morning,
    },
  };
}
