import type { FeatureRoute } from './llm-types';

/** The selector value that follows the global default model. */
export const FOLLOW_DEFAULT = '__default__';

/** The value of a pinned choice: provider id and model joined by "::". */
export const pinnedValue = (providerId: string, model: string) => `${providerId}::${model}`;

/** The selector's value for a route: pinned only when both a provider and a model are set. */
export function routeSelection(route: FeatureRoute): string {
  return route.provider_id && route.model ? pinnedValue(route.provider_id, route.model) : FOLLOW_DEFAULT;
}

export interface RouteUpdate {
  feature: string;
  enabled: boolean;
  provider_id: string | null;
  model: string | null;
}

/** The route update that turns the route on or off, keeping its pin. */
export function toggledRoute(route: FeatureRoute): RouteUpdate {
  return {
    feature: route.feature,
    enabled: !route.enabled,
    provider_id: route.provider_id ?? null,
    model: route.model ?? null,
  };
}

/**
 * The route update for a selector choice: following the default clears the pin; a pin is split at
 * the first "::" only, so a model id holding "::" arrives whole; an empty part is none.
 */
export function chosenRoute(route: FeatureRoute, value: string): RouteUpdate {
  if (value === FOLLOW_DEFAULT) {
    return { feature: route.feature, enabled: route.enabled, provider_id: null, model: null };
  }
  const [providerId = '', ...rest] = value.split('::');
  const model = rest.join('::');
  return { feature: route.feature, enabled: route.enabled, provider_id: providerId || null, model: model || null };
}
