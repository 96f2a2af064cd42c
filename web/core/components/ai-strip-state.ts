import type { StripMode } from './ai-strip-scenes';

/** The engine's default model, as far as the strip reads it. */
export interface DefaultModel {
  configured: boolean;
  provider_name?: string | null;
  model?: string | null;
}

/** One feature's model route, as far as the strip reads it. */
export interface StripRoute {
  feature: string;
  enabled: boolean;
  effective_mode?: string | null;
  effective_provider_name?: string | null;
  effective_model?: string | null;
}

export interface StripState {
  mode: StripMode;
  /** The feature runs on a model of its own rather than the default one. */
  pinned: boolean;
  providerName: string;
  model: string;
}

/**
 * Which way a feature's AI step runs: switched off by its route, on a model (its pinned one or the
 * default), or on local rules because no model is set.
 */
export function stripState(defaultModel: DefaultModel, route: StripRoute | undefined): StripState {
  const disabled = route !== undefined && !route.enabled;
  const pinned = route !== undefined && route.enabled && route.effective_mode === 'pinned';
  const mode: StripMode = disabled ? 'disabled' : pinned || defaultModel.configured ? 'active' : 'fallback';
  const providerName = (pinned ? route.effective_provider_name : defaultModel.provider_name) || 'LLM';
  const model = (pinned ? route.effective_model : defaultModel.model) || '-';
  return { mode, pinned, providerName, model };
}
