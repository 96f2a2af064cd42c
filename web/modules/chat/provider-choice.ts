import type { ChatProvider } from './chat-types';

export const enabledProviders = (providers: ChatProvider[]) => providers.filter((p) => p.is_enabled);

/** The enabled default provider, else the first enabled one, else none. */
export function defaultProvider(providers: ChatProvider[]): ChatProvider | undefined {
  const enabled = enabledProviders(providers);
  return enabled.find((p) => p.is_default) ?? enabled[0];
}

/** The model switch's option value for one provider's model. */
export const modelOptionValue = (providerId: string, model: string) => `${providerId}::${model}`;

/** Splits an option value at the first "::": model names may hold "::" themselves. */
export function parseModelOption(value: string): { providerId: string; model: string } | null {
  const cut = value.indexOf('::');
  if (cut < 0) return null;
  const providerId = value.slice(0, cut);
  const model = value.slice(cut + 2);
  return providerId && model ? { providerId, model } : null;
}

/** The provider and model a turn goes to: the selected enabled one, else the first enabled one. */
export function turnTarget(providers: ChatProvider[], providerId: string, model: string) {
  const enabled = enabledProviders(providers);
  const provider = enabled.find((p) => p.id === providerId) ?? enabled[0];
  if (!provider) return null;
  return { provider, model: model || provider.default_model };
}
