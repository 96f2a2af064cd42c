import { describe, expect, it } from 'vitest';
import type { FeatureRoute } from './llm-types';
import { chosenRoute, routeSelection, toggledRoute } from './route-choice';

const route = (changes: Partial<FeatureRoute> = {}): FeatureRoute => ({
  feature: 'inbox_triage',
  name_zh: '收件箱',
  name_en: 'Inbox',
  desc_zh: '',
  desc_en: '',
  enabled: true,
  provider_id: null,
  model: null,
  effective_mode: 'default',
  ...changes,
});

describe('route choice', () => {
  it.each([
    ['__default__', { provider_id: null, model: null }],
    ['p1::gpt-4o', { provider_id: 'p1', model: 'gpt-4o' }],
    // Split at the first "::" only: the model id arrives whole.
    ['p1::ns::model::v2', { provider_id: 'p1', model: 'ns::model::v2' }],
    ['p1::', { provider_id: 'p1', model: null }],
    ['::m', { provider_id: null, model: 'm' }],
  ])('choosing %j sends %j and keeps the switch', (value, pin) => {
    expect(chosenRoute(route({ enabled: false }), value)).toEqual({ feature: 'inbox_triage', enabled: false, ...pin });
  });

  it('flipping the switch keeps the pin', () => {
    expect(toggledRoute(route({ provider_id: 'p', model: 'm' }))).toEqual({
      feature: 'inbox_triage',
      enabled: false,
      provider_id: 'p',
      model: 'm',
    });
  });

  it.each([
    [{ provider_id: 'p', model: 'm' }, 'p::m'],
    [{ provider_id: 'p', model: null }, '__default__'],
    [{ provider_id: null, model: 'm' }, '__default__'],
  ])('a route pinned to %j shows %j', (pin, expected) => {
    expect(routeSelection(route(pin))).toBe(expected);
  });
});
