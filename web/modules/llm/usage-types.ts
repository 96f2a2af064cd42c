// The engine's usage summary and call log as the usage and history tabs read them.

export interface QuotaSettings {
  monthly_token_limit: number;
  monthly_budget_usd: number;
  daily_call_limit: number;
  alert_threshold_pct: number;
  usd_to_cny_rate?: number | null;
}

export interface QuotaStatus {
  alert_triggered: boolean;
  token_used_pct?: number | null;
  daily_calls_used_pct?: number | null;
  budget_used_pct?: number | null;
}

export interface FeatureUsage {
  feature: string;
  calls: number;
  error_calls: number;
  total_tokens: number;
  prompt_tokens: number;
  completion_tokens: number;
  avg_latency_ms?: number | null;
  estimated_cost_usd: number;
}

export interface DailyUsage {
  date: string;
  calls: number;
  chat_calls: number;
  internal_calls: number;
  total_tokens: number;
}

export interface ProviderUsage {
  provider_id: string;
  provider_name: string;
  calls: number;
  total_tokens: number;
  estimated_cost_usd: number;
  month_tokens: number;
  quota_monthly_tokens: number;
  month_cost_usd: number;
  quota_monthly_usd: number;
}

export interface ModelUsage {
  provider_name: string;
  model: string;
  calls: number;
  total_tokens: number;
  estimated_cost_usd: number;
}

export interface UsageSummary {
  quota: QuotaSettings;
  quota_status: QuotaStatus;
  today: { calls: number; total_tokens: number; estimated_cost_usd: number };
  month: { total_tokens: number; prompt_tokens: number; completion_tokens: number; estimated_cost_usd: number };
  period: { calls: number; ok_calls: number; error_calls: number; total_tokens: number; estimated_cost_usd: number };
  by_feature: FeatureUsage[];
  daily_trend: DailyUsage[];
  by_provider: ProviderUsage[];
  by_model: ModelUsage[];
}

export interface CallLogEntry {
  id: string;
  feature: string;
  status: string;
  source_title?: string | null;
  request_preview?: string | null;
  response_preview?: string | null;
  error_message?: string | null;
  provider_name?: string | null;
  model?: string | null;
  prompt_tokens: number;
  completion_tokens: number;
  total_tokens: number;
  tokens_estimated: boolean;
  latency_ms?: number | null;
  estimated_cost_usd: number;
  created_at: string;
  conversation_id?: string | null;
}

export interface CallLogPage {
  total: number;
  items: CallLogEntry[];
}

export interface ChatConversation {
  id: string;
  title: string;
  model?: string | null;
  last_message_preview?: string | null;
  pinned: boolean;
  message_count: number;
  updated_at: string;
}

export interface ChatMessage {
  id: string;
  role: 'user' | 'assistant';
  content: string;
  provider_name?: string | null;
  model?: string | null;
  prompt_tokens?: number | null;
  completion_tokens?: number | null;
  latency_ms?: number | null;
  created_at: string;
}
