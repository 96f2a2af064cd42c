// The daily brief as the engine answers it, as far as the today page reads it. Every part may be
// missing: counts then show 0 and lists show empty.

export interface BriefStats {
  focus_todos?: number;
  open_todos?: number;
  pending_inbox?: number;
  active_reminders?: number;
  study_unmastered_mistakes?: number;
  study_due_mistakes?: number;
  ai_quota_alert?: boolean;
  ai_today_calls?: number;
  ai_month_tokens?: number;
  active_projects?: number;
  due_followups?: number;
  tracked_assets?: number;
  running_agents?: number;
  waiting_approvals?: number;
}

export interface AiSummary {
  configured: boolean;
  provider_name?: string | null;
  model?: string | null;
  month_tokens?: number;
  month_cost_usd?: number;
  usd_to_cny_rate?: number | null;
  alert_triggered?: boolean;
  token_used_pct?: number | null;
  budget_used_pct?: number | null;
  daily_calls_used_pct?: number | null;
  recent_conversations?: { id: string; title: string; model?: string | null; message_count: number }[];
}

export interface StudySummary {
  profile_name: string;
  grade: string;
  materials_count: number;
  weak_points?: { subject: string; knowledge_point: string; count: number }[];
  due_mistakes?: { id: string; subject: string; knowledge_point: string; next_review_at?: string | null; question_text: string }[];
  recent_quizzes?: { id: string; title: string; status: string; correct_count: number; total_count: number }[];
}

export interface FocusTodo {
  id: string;
  title: string;
  status: string;
  due_at?: string | null;
  priority: number;
}

export interface MorningBrief {
  stats?: BriefStats;
  ai_summary?: AiSummary | null;
  study_summary?: StudySummary | null;
  agent_sessions?: { id: string; title: string; provider: string; status: string }[];
  focus_todos?: FocusTodo[];
  invest_catalysts?: { id: string; title: string; sentiment: string; relevance_score: number; ai_impact_analysis?: string | null }[];
  due_followups?: { id: string; name: string; role_or_company?: string | null; next_followup_at: string; notes_summary?: string | null }[];
  due_invest_plans?: { id: string; asset_name: string; asset_symbol: string; direction: string; review_due_at: string; entry_logic?: string | null }[];
  active_projects?: { id: string; title: string; stage: string; next_action?: string | null; actual_revenue: number; estimated_cost: number }[];
}

export interface DailyBrief {
  date: string;
  evening_review_md?: string | null;
  obsidian_note_id?: string | null;
  morning_brief?: MorningBrief;
}

/** What the evening review sends. */
export interface EveningReview {
  biggest_win: string;
  key_lesson_or_blocker: string;
  tomorrow_top_priority: string;
  extra_notes: string;
  write_to_obsidian: true;
}
