// The bodies the config tab sends when a provider is created or saved.
import type { LlmProvider, Protocol } from './llm-types';
import { uniqueIds } from './model-picker-rules';
import { nonNegative } from './typed-number';

/** What one provider's editor holds. */
export interface ProviderEditValues {
  name: string;
  protocol: Protocol;
  base_url: string;
  api_key: string;
  clear_api_key: boolean;
  default_model: string;
  models: string[];
  is_enabled: boolean;
  is_default: boolean;
  quota_monthly_tokens: string;
  quota_monthly_usd: string;
}

/** What the new-provider form holds. */
export interface NewProviderValues {
  name: string;
  vendor: string;
  protocol: Protocol;
  base_url: string;
  api_key: string;
  default_model: string;
  models: string[];
  is_enabled: boolean;
  is_default: boolean;
}

export const NEW_PROVIDER_VALUES: NewProviderValues = {
  name: '',
  vendor: 'custom',
  protocol: 'openai_compatible',
  base_url: 'http://127.0.0.1:11434/v1',
  api_key: '',
  default_model: 'qwen3:14b',
  models: ['qwen3:14b', 'deepseek-r1:14b'],
  is_enabled: true,
  is_default: false,
};

/** The form's values after a provider has been created. */
export const AFTER_CREATE_VALUES: NewProviderValues = {
  ...NEW_PROVIDER_VALUES,
  default_model: 'qwen2.5:14b',
  models: ['qwen2.5:14b', 'llama3.2'],
};

const QUOTA_TOKENS = 'quota_monthly_tokens';
const QUOTA_USD = 'quota_monthly_usd';

function quotaText(value: unknown): string {
  return typeof value === 'number' && value > 0 ? String(value) : '';
}

/** The editor's values for a provider: the key starts empty, models fall back to the default. */
export function editValuesFrom(provider: LlmProvider): ProviderEditValues {
  return {
    name: provider.name,
    protocol: provider.protocol,
    base_url: provider.base_url,
    api_key: '',
    clear_api_key: false,
    default_model: provider.default_model,
    models: provider.models.length > 0 ? [...provider.models] : [provider.default_model],
    is_enabled: provider.is_enabled,
    is_default: provider.is_default,
    quota_monthly_tokens: quotaText(provider.extra?.[QUOTA_TOKENS]),
    quota_monthly_usd: quotaText(provider.extra?.[QUOTA_USD]),
  };
}

/** The default model to send: the typed one, else the first model, else `fallback`. */
export function chosenDefault(typed: string, models: readonly string[], fallback: string): string {
  return typed.trim() || models.find((model) => model.trim() !== '')?.trim() || fallback;
}

/** The model list to send: the default first, blanks and repeats dropped. */
export function modelsToSend(defaultModel: string, models: readonly string[]): string[] {
  return uniqueIds([defaultModel, ...models].map((model) => model.trim()));
}

/** A copy of `extra` with the two monthly quotas set when above zero and removed otherwise. */
export function extraWithQuotas(extra: LlmProvider['extra'], values: ProviderEditValues) {
  const next: Record<string, unknown> = { ...(extra ?? {}) };
  const quotas: [string, number][] = [
    [QUOTA_TOKENS, nonNegative(values.quota_monthly_tokens, true)],
    [QUOTA_USD, nonNegative(values.quota_monthly_usd, false)],
  ];
  for (const [name, value] of quotas) {
    if (value > 0) next[name] = value;
    else delete next[name];
  }
  return next;
}

/** The PATCH body of an editor save; an empty key field keeps the stored key. */
export function providerUpdateBody(provider: LlmProvider, values: ProviderEditValues) {
  const defaultModel = chosenDefault(values.default_model, values.models, provider.default_model);
  const apiKey = values.api_key.trim();
  return {
    name: values.name.trim() || provider.name,
    protocol: values.protocol,
    base_url: values.base_url.trim(),
    models: modelsToSend(defaultModel, values.models),
    default_model: defaultModel,
    ...(apiKey ? { api_key: apiKey } : {}),
    clear_api_key: values.clear_api_key,
    // A freshly typed key means the user wants to use it.
    is_enabled: apiKey ? true : values.is_enabled,
    is_default: values.is_default,
    extra: extraWithQuotas(provider.extra, values),
  };
}

/** The POST body of the new-provider form, or null while the name or the base URL is blank. */
export function providerCreateBody(values: NewProviderValues) {
  const name = values.name.trim();
  const baseUrl = values.base_url.trim();
  if (!name || !baseUrl) return null;
  const defaultModel = chosenDefault(values.default_model, values.models, 'gpt-4o-mini');
  const apiKey = values.api_key.trim();
  return {
    name,
    base_url: baseUrl,
    vendor: values.vendor,
    protocol: values.protocol,
    models: modelsToSend(defaultModel, values.models),
    default_model: defaultModel,
    ...(apiKey ? { api_key: apiKey } : {}),
    is_enabled: values.is_enabled,
    is_default: values.is_default,
  };
}
