import { describe, expect, it } from 'vitest';
import type { LlmProvider } from './llm-types';
import { editValuesFrom, providerCreateBody, providerUpdateBody, NEW_PROVIDER_VALUES } from './provider-save';

const provider: LlmProvider = {
  id: 'p1',
  name: 'Local',
  vendor: 'custom',
  protocol: 'openai_compatible',
  base_url: 'http://127.0.0.1:11434/v1',
  default_model: 'qwen3:14b',
  models: ['qwen3:14b', 'llama3.2'],
  is_enabled: false,
  is_default: false,
  has_api_key: true,
  api_key_masked: 'sk-****abcd',
  extra: { quota_monthly_tokens: 5000, quota_monthly_usd: 0, note: 'keep me' },
};

describe('editor values', () => {
  it('start with an empty key, the models, and quotas only when above zero', () => {
    expect(editValuesFrom(provider)).toMatchObject({
      api_key: '',
      clear_api_key: false,
      models: ['qwen3:14b', 'llama3.2'],
      quota_monthly_tokens: '5000',
      quota_monthly_usd: '',
    });
  });

  it('fall back to the default model when the provider lists none', () => {
    expect(editValuesFrom({ ...provider, models: [] }).models).toEqual(['qwen3:14b']);
  });
});

describe('saving a provider', () => {
  const edit = (changes: object) => ({ ...editValuesFrom(provider), ...changes });

  it.each([
    [
      'a blank default uses the first selected model and sends it first',
      { default_model: '  ', models: ['b', 'a', 'b'] },
      { default_model: 'b', models: ['b', 'a'] },
    ],
    ['a typed default goes first', { default_model: 'a', models: ['x', 'a'] }, { default_model: 'a', models: ['a', 'x'] }],
    ['no models keep the stored default', { default_model: '', models: [] }, { default_model: 'qwen3:14b', models: ['qwen3:14b'] }],
    ['a blank name keeps the old one', { name: '  ' }, { name: 'Local' }],
    ['a new key enables the provider', { api_key: ' sk-new ', is_enabled: false }, { api_key: 'sk-new', is_enabled: true }],
    ['no key keeps the enabled box', { is_enabled: false }, { is_enabled: false }],
    ['clearing the key is sent', { clear_api_key: true }, { clear_api_key: true }],
    [
      'blank quotas remove both entries and keep the rest of extra',
      { quota_monthly_tokens: '', quota_monthly_usd: '' },
      { extra: { note: 'keep me' } },
    ],
    [
      'quotas above zero are set, negatives removed',
      { quota_monthly_tokens: '120.9', quota_monthly_usd: '-2' },
      { extra: { note: 'keep me', quota_monthly_tokens: 120 } },
    ],
    ['the base URL is trimmed', { base_url: ' http://x/v1  ' }, { base_url: 'http://x/v1' }],
  ])('%s', (_name, changes, expected) => {
    expect(providerUpdateBody(provider, edit(changes))).toMatchObject(expected);
  });

  it('leaves the key out when none was typed, so the stored key stays', () => {
    expect(providerUpdateBody(provider, edit({ api_key: '   ' }))).not.toHaveProperty('api_key');
  });
});

describe('creating a provider', () => {
  it.each([
    [{ name: '  ' }, null],
    [{ name: 'X', base_url: ' ' }, null],
    [
      { name: ' My API ', base_url: ' https://api.example.com/v1 ', api_key: '' },
      {
        name: 'My API',
        base_url: 'https://api.example.com/v1',
        vendor: 'custom',
        protocol: 'openai_compatible',
        models: ['qwen3:14b', 'deepseek-r1:14b'],
        default_model: 'qwen3:14b',
        is_enabled: true,
        is_default: false,
      },
    ],
    [
      { name: 'X', default_model: '', models: [] },
      expect.objectContaining({ default_model: 'gpt-4o-mini', models: ['gpt-4o-mini'] }),
    ],
    [{ name: 'X', api_key: ' sk-1 ' }, expect.objectContaining({ api_key: 'sk-1' })],
  ])('%j → %j', (changes, expected) => {
    expect(providerCreateBody({ ...NEW_PROVIDER_VALUES, ...changes })).toEqual(expected);
  });
});
