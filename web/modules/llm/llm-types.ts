// The engine's model records as the models page reads them.

export type Protocol = 'openai_compatible' | 'anthropic' | 'gemini';

export interface LlmProvider {
  id: string;
  name: string;
  vendor: string;
  protocol: Protocol;
  base_url: string;
  default_model: string;
  models: string[];
  is_enabled: boolean;
  is_default: boolean;
  has_api_key: boolean;
  api_key_masked?: string | null;
  extra?: Record<string, unknown> | null;
}

export interface LlmPreset {
  vendor: string;
  docs_url?: string | null;
  api_key_placeholder?: string | null;
}

export interface ProviderTestResult {
  ok: boolean;
  provider_id?: string;
  model: string;
  latency_ms: number;
  reply_preview?: string | null;
  error?: string | null;
}

export interface ModelFetchResult {
  ok: boolean;
  models?: string[];
  error?: string | null;
}

export interface FailoverPolicy {
  auto_failover: boolean;
  failover_in_chat: boolean;
  attempt_timeout_sec: number;
  cooldown_sec: number;
}

export interface FailoverCandidate {
  provider_id: string;
  provider_name: string;
  model: string;
  is_alternate_model: boolean;
  cooled_down: boolean;
  cooldown_remaining_sec: number;
}

export interface FailoverState {
  config: FailoverPolicy;
  candidates: FailoverCandidate[];
}

export interface FeatureRoute {
  feature: string;
  name_zh: string;
  name_en: string;
  desc_zh: string;
  desc_en: string;
  enabled: boolean;
  provider_id?: string | null;
  model?: string | null;
  effective_mode: string;
  effective_provider_name?: string | null;
  effective_model?: string | null;
}

export interface ActiveDefault {
  configured: boolean;
  provider_id?: string | null;
  provider_name?: string | null;
  model?: string | null;
}
