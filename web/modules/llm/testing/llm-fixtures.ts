// Records the fake engine answers with in the models page's component tests.
import type { FailoverState, FeatureRoute, LlmPreset, LlmProvider } from '../llm-types';
import type { CallLogEntry, UsageSummary } from '../usage-types';

export function provider(changes: Partial<LlmProvider> = {}): LlmProvider {
  return {
    id: 'p-local',
    name: 'Local Ollama',
    vendor: 'custom',
    protocol: 'openai_compatible',
    base_url: 'http://127.0.0.1:11434/v1',
    default_model: 'qwen3:14b',
    models: ['qwen3:14b', 'llama3.2'],
    is_enabled: true,
    is_default: false,
    has_api_key: false,
    api_key_masked: null,
    extra: {},
    ...changes,
  };
}

export const PRESETS: LlmPreset[] = [
  { vendor: 'deepseek', docs_url: 'https://platform.deepseek.com/api_keys', api_key_placeholder: 'sk-deepseek...' },
];

export function failoverState(changes: Partial<FailoverState> = {}): FailoverState {
  return {
    config: { auto_failover: true, failover_in_chat: false, attempt_timeout_sec: 40, cooldown_sec: 200 },
    candidates: [],
    ...changes,
  };
}

export function route(changes: Partial<FeatureRoute> = {}): FeatureRoute {
  return {
    feature: 'inbox_triage',
    name_zh: '收件箱 AI 分诊',
    name_en: 'Inbox AI Triage',
    desc_zh: '整理收件箱',
    desc_en: 'Sorts the inbox',
    enabled: true,
    provider_id: null,
    model: null,
    effective_mode: 'default',
    effective_provider_name: 'Local Ollama',
    effective_model: 'qwen3:14b',
    ...changes,
  };
}

export function summary(changes: Partial<UsageSummary> = {}): UsageSummary {
  return {
    quota: {
      monthly_token_limit: 0,
      monthly_budget_usd: 0,
      daily_call_limit: 0,
      alert_threshold_pct: 80,
      usd_to_cny_rate: 7,
    },
    quota_status: { alert_triggered: false, token_used_pct: null, daily_calls_used_pct: null, budget_used_pct: null },
    today: { calls: 3, total_tokens: 1500, estimated_cost_usd: 0.01 },
    month: { total_tokens: 1_234_567, prompt_tokens: 1_000_000, completion_tokens: 234_567, estimated_cost_usd: 2 },
    period: { calls: 12, ok_calls: 10, error_calls: 2, total_tokens: 45_600, estimated_cost_usd: 0.5 },
    by_feature: [],
    daily_trend: [],
    by_provider: [],
    by_model: [],
    ...changes,
  };
}

export function logEntry(index: number, changes: Partial<CallLogEntry> = {}): CallLogEntry {
  return {
    id: `log-${index}`,
    feature: 'chat',
    status: 'ok',
    source_title: `Call ${index}`,
    request_preview: 'hello',
    response_preview: 'hi',
    error_message: null,
    provider_name: 'Local Ollama',
    model: 'qwen3:14b',
    prompt_tokens: 10,
    completion_tokens: 5,
    total_tokens: 15,
    tokens_estimated: false,
    latency_ms: 120,
    estimated_cost_usd: 0,
    created_at: '2026-12-14T09:30:00+08:00',
    conversation_id: null,
    ...changes,
  };
}
