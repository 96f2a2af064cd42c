import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { stubEngine } from '../../core/testing/fake-engine';
import type { RecordedRequest } from '../../core/testing/fake-fetch';
import type { FailoverState, FeatureRoute, LlmProvider } from './llm-types';
import { ProviderConfigPanel } from './provider-config-panel';
import { failoverState, PRESETS, provider, route } from './testing/llm-fixtures';
import { renderInEnglish, sentBodies } from './testing/render-llm';

// Role queries over a whole tab are slow in jsdom when the machine is busy (a full test run).
vi.setConfig({ testTimeout: 20_000 });

afterEach(() => vi.unstubAllGlobals());

const LLM = '/api/v1/llm';

interface Setup {
  providers?: LlmProvider[];
  routes?: FeatureRoute[];
  failover?: FailoverState;
  extra?: Record<string, (request: RecordedRequest) => unknown>;
}

function openPanel({ providers = [provider()], routes = [], failover = failoverState(), extra = {} }: Setup = {}) {
  const onChanged = vi.fn();
  const requests = stubEngine({
    [`GET ${LLM}/providers`]: () => providers,
    [`GET ${LLM}/presets`]: () => PRESETS,
    [`GET ${LLM}/failover`]: () => failover,
    [`GET ${LLM}/feature-routing`]: () => routes,
    [`PATCH ${LLM}/providers/p-local`]: () => providers[0],
    [`PUT ${LLM}/failover`]: (request) => ({ ...failover, config: JSON.parse(String(request.body)) }),
    [`PUT ${LLM}/feature-routing`]: () => routes,
    ...extra,
  });
  renderInEnglish(<ProviderConfigPanel refreshSignal={0} onChanged={onChanged} />);
  return { requests, onChanged, user: userEvent.setup({ delay: null }) };
}

const card = (name: string) => screen.findByRole('listitem', { name });

async function openEditor(name = 'Local Ollama') {
  const found = await card(name);
  await userEvent.click(within(found).getByRole('button', { name: 'Configure' }));
  return within(found).getByRole('form');
}

describe('ProviderConfigPanel: saving a provider', () => {
  it('sends a typed key, which enables the provider and unticks clearing it, and drops blank quotas', async () => {
    const stored = provider({
      is_enabled: false,
      has_api_key: true,
      api_key_masked: 'sk-****abcd',
      extra: { quota_monthly_tokens: 9000, region: 'eu' },
    });
    const { requests, onChanged, user } = openPanel({ providers: [stored] });
    const editor = await openEditor();
    const clearKey = within(editor).getByRole('checkbox', { name: 'Clear Saved Key' });
    await user.click(clearKey);
    expect(clearKey).toBeChecked();
    const key = within(editor).getByLabelText('API Key (leave empty to keep existing)');
    expect(key).toHaveAttribute('type', 'password');
    expect(key).toHaveAttribute('placeholder', 'sk-****abcd');
    await user.type(key, 'sk-new-key-1234');
    expect(clearKey).not.toBeChecked();
    await user.click(within(editor).getByRole('button', { name: 'Toggle API key visibility' }));
    expect(key).toHaveAttribute('type', 'text');
    await user.clear(within(editor).getByLabelText('Provider Monthly Token Quota (opt)'));
    await user.click(within(editor).getByRole('button', { name: 'Save Provider' }));

    await waitFor(() => expect(sentBodies(requests, 'PATCH', `${LLM}/providers/p-local`)).toHaveLength(1));
    expect(sentBodies(requests, 'PATCH', `${LLM}/providers/p-local`)[0]).toEqual({
      name: 'Local Ollama',
      protocol: 'openai_compatible',
      base_url: 'http://127.0.0.1:11434/v1',
      models: ['qwen3:14b', 'llama3.2'],
      default_model: 'qwen3:14b',
      api_key: 'sk-new-key-1234',
      clear_api_key: false,
      is_enabled: true,
      is_default: false,
      extra: { region: 'eu' },
    });
    expect(await screen.findByText('Saved Local Ollama (default: qwen3:14b)')).toBeInTheDocument();
    expect(screen.queryByRole('form')).not.toBeInTheDocument();
    expect(onChanged).toHaveBeenCalled();
  });

  it('keeps the editor open and shows the engine error when saving fails', async () => {
    const { user } = openPanel({
      extra: {
        [`PATCH ${LLM}/providers/p-local`]: () => {
          throw new Error('base_url must be http or https');
        },
      },
    });
    const editor = await openEditor();
    await user.click(within(editor).getByRole('button', { name: 'Save Provider' }));
    expect(await screen.findByText('base_url must be http or https')).toBeInTheDocument();
    expect(screen.getByRole('form')).toBeInTheDocument();
  });

  it('adds a model with Enter in the picker without submitting the editor, and removes the default', async () => {
    const { requests, user } = openPanel();
    const editor = await openEditor();
    await user.type(within(editor).getByRole('textbox', { name: 'Add custom model ID (press Enter)' }), ' mistral:7b {Enter}');
    expect(within(editor).getByRole('button', { name: 'mistral:7b' })).toBeInTheDocument();
    expect(within(editor).getByRole('textbox', { name: 'Add custom model ID (press Enter)' })).toHaveValue('');
    await user.click(within(editor).getByRole('button', { name: 'Remove qwen3:14b' }));
    expect(within(editor).getByRole('combobox', { name: 'Default Model (select or enter)' })).toHaveValue('llama3.2');
    await user.click(within(editor).getByRole('button', { name: 'Remove mistral:7b' }));
    // The last model cannot be removed.
    expect(within(editor).queryByRole('button', { name: 'Remove llama3.2' })).not.toBeInTheDocument();
    expect(requests.filter((r) => r.method === 'PATCH')).toHaveLength(0);
  });
});

describe('ProviderConfigPanel: failover policy', () => {
  it.each([
    ['Attempt timeout(s)', '5', 10, 'attempt_timeout_sec'],
    ['Attempt timeout(s)', '500', 120, 'attempt_timeout_sec'],
    ['Attempt timeout(s)', '', 35, 'attempt_timeout_sec'],
    ['Attempt timeout(s)', '60', 60, 'attempt_timeout_sec'],
    ['Cooldown(s)', '10', 30, 'cooldown_sec'],
    ['Cooldown(s)', '', 180, 'cooldown_sec'],
  ])('%s typed as %j is held at %d and sent only by Save Policy', async (label, typed, held, field) => {
    const { requests, user } = openPanel();
    const input = await screen.findByRole('spinbutton', { name: label });
    await waitFor(() => expect(screen.getByRole('spinbutton', { name: 'Attempt timeout(s)' })).toHaveValue(40));
    fireEvent.change(input, { target: { value: typed } });
    fireEvent.blur(input);
    expect(input).toHaveValue(held);
    expect(sentBodies(requests, 'PUT', `${LLM}/failover`)).toHaveLength(0);
    await user.click(screen.getByRole('button', { name: 'Save Policy' }));
    await waitFor(() => expect(sentBodies(requests, 'PUT', `${LLM}/failover`)).toHaveLength(1));
    expect(sentBodies(requests, 'PUT', `${LLM}/failover`)[0]).toMatchObject({ [field]: held });
    expect(await screen.findByText('Updated auto-failover & timeout settings')).toBeInTheDocument();
  });

  it('saves a switch at once with the whole policy', async () => {
    const { requests, user } = openPanel();
    await waitFor(() => expect(screen.getByRole('spinbutton', { name: 'Cooldown(s)' })).toHaveValue(200));
    await user.click(screen.getByRole('checkbox', { name: 'Pre-stream failover in AI Chat' }));
    await waitFor(() => expect(sentBodies(requests, 'PUT', `${LLM}/failover`)).toHaveLength(1));
    expect(sentBodies(requests, 'PUT', `${LLM}/failover`)[0]).toEqual({
      auto_failover: true,
      failover_in_chat: true,
      attempt_timeout_sec: 40,
      cooldown_sec: 200,
    });
  });

  it('shows the order with cooling models and resets their cooldown', async () => {
    const cooled = failoverState({
      candidates: [
        { provider_id: 'p1', provider_name: 'Fake', model: 'm1', is_alternate_model: false, cooled_down: true, cooldown_remaining_sec: 170 },
        { provider_id: 'p1', provider_name: 'Fake', model: 'm2', is_alternate_model: true, cooled_down: false, cooldown_remaining_sec: 0 },
      ],
    });
    const { user } = openPanel({
      failover: cooled,
      extra: { [`POST ${LLM}/failover/reset-cooldown`]: () => failoverState({ candidates: [] }) },
    });
    const order = await screen.findByRole('list', { name: 'Failover order:' });
    expect(within(order).getAllByRole('listitem').map((item) => item.textContent)).toEqual([
      '#1 Fake / m1 (cool 170s)',
      '#2 Fake / m2alt',
    ]);
    await user.click(screen.getByRole('button', { name: 'Reset Cooldown' }));
    expect(await screen.findByText('Reset all model cooldown timers')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Reset Cooldown' })).not.toBeInTheDocument();
  });
});

describe('ProviderConfigPanel: routes', () => {
  it('pins a route to a model whose id holds "::" and turns a route off', async () => {
    const providers = [provider({ models: ['qwen3:14b', 'ns::model'] }), provider({ id: 'p-off', name: 'Off', is_enabled: false })];
    const { requests, onChanged, user } = openPanel({ providers, routes: [route()] });
    const select = await screen.findByRole('combobox', { name: 'Model for Inbox AI Triage' });
    expect(within(select).getByRole('option', { name: 'Follow Global Default (Local Ollama · qwen3:14b)' })).toBeInTheDocument();
    expect(within(select).queryByRole('option', { name: /^Off/ })).not.toBeInTheDocument();
    await user.selectOptions(select, 'Local Ollama · ns::model');
    await user.click(screen.getByRole('button', { name: 'Inbox AI Triage: On' }));
    await waitFor(() => expect(sentBodies(requests, 'PUT', `${LLM}/feature-routing`)).toHaveLength(2));
    expect(sentBodies(requests, 'PUT', `${LLM}/feature-routing`)).toEqual([
      { routes: [{ feature: 'inbox_triage', enabled: true, provider_id: 'p-local', model: 'ns::model' }] },
      { routes: [{ feature: 'inbox_triage', enabled: false, provider_id: null, model: null }] },
    ]);
    expect(onChanged).toHaveBeenCalledTimes(2);
  });

  it('hides the routing box when the engine has no routes', async () => {
    openPanel({ routes: [] });
    await card('Local Ollama');
    expect(screen.queryByRole('region', { name: 'AI Module Model Routing & Toggles' })).not.toBeInTheDocument();
  });
});

describe('ProviderConfigPanel: cards', () => {
  it.each([
    ['mystery', 'http://127.0.0.1:8000/v1', 'Custom', 'Open Endpoint', 'http://127.0.0.1:8000'],
    ['custom', 'https://llm.example.com/v1', 'Custom', 'Get API Key', 'https://llm.example.com'],
    ['deepseek', 'https://api.deepseek.com', 'DeepSeek', 'Get API Key', 'https://platform.deepseek.com/api_keys'],
  ])('vendor %s at %s shows the %s badge and offers %s (%s)', async (vendor, base, badge, portal, url) => {
    const deletable = vendor === 'custom';
    openPanel({ providers: [provider({ vendor, base_url: base })] });
    const found = await card('Local Ollama');
    expect(within(found).getByText(badge)).toBeInTheDocument();
    expect(within(found).getByRole('button', { name: portal })).toHaveAttribute('title', url);
    await userEvent.click(within(found).getByRole('button', { name: 'Configure' }));
    expect(within(found).queryByRole('button', { name: 'Delete' }) !== null).toBe(deletable);
  });

  it('tests a provider: the preview in green, a failure as plain text and its model cooling', async () => {
    let answer: unknown = { ok: true, provider_id: 'p-local', model: 'qwen3:14b', latency_ms: 42, reply_preview: 'pong', error: null };
    let failover = failoverState();
    const cooling = failoverState({
      candidates: [
        { provider_id: 'p-local', provider_name: 'Local Ollama', model: 'qwen3:14b', is_alternate_model: false, cooled_down: true, cooldown_remaining_sec: 180 },
      ],
    });
    const { user } = openPanel({
      extra: {
        [`GET ${LLM}/failover`]: () => failover,
        [`POST ${LLM}/providers/p-local/test`]: () => answer,
      },
    });
    const found = await card('Local Ollama');
    await user.click(within(found).getByRole('button', { name: 'Test' }));
    expect(await within(found).findByText('qwen3:14b · 42ms · pong')).toBeInTheDocument();
    answer = { ok: false, provider_id: 'p-local', model: 'qwen3:14b', latency_ms: 5, error: '<b>401</b> bad key' };
    failover = cooling;
    await user.click(within(found).getByRole('button', { name: 'Test' }));
    expect(await within(found).findByRole('alert')).toHaveTextContent('<b>401</b> bad key');
    expect(await screen.findByText(/Local Ollama \/ qwen3:14b \(cool 180s\)/)).toBeInTheDocument();
  });

  it('shows a failed load in the banner and closes the banner with ×', async () => {
    stubEngine({});
    renderInEnglish(<ProviderConfigPanel refreshSignal={0} onChanged={() => {}} />);
    const banner = await screen.findByRole('status');
    expect(banner).toHaveTextContent('no route GET /api/v1/llm/providers');
    await userEvent.click(within(banner).getByRole('button', { name: '×' }));
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
  });
});

describe('ProviderConfigPanel: new provider', () => {
  it('fetches models statelessly, replacing a default the endpoint does not list, and creates', async () => {
    const online = ['m1', 'm2', 'm3', 'm4', 'm5', 'm6'];
    const { requests, onChanged, user } = openPanel({
      extra: {
        [`POST ${LLM}/fetch-models`]: () => ({ ok: true, models: online, error: null }),
        [`POST ${LLM}/providers`]: () => provider(),
      },
    });
    await user.click(await screen.findByRole('button', { name: 'Add Custom API' }));
    const form = screen.getByRole('form', { name: 'Add Custom LLM API Provider' });
    await user.click(within(form).getByRole('button', { name: 'OpenRouter' }));
    expect(within(form).getByLabelText('Display Name')).toHaveValue('OpenRouter');
    await user.clear(within(form).getByLabelText('API Base URL'));
    await user.type(within(form).getByLabelText('API Base URL'), 'http://127.0.0.1:9/v1');
    await user.click(within(form).getByRole('button', { name: 'Fetch Online Models' }));
    expect(await screen.findByText('Fetched 6 online models. Pick models below.')).toBeInTheDocument();
    expect(within(form).getByRole('combobox', { name: 'Default Model (select or enter)' })).toHaveValue('m1');
    expect(within(form).getByText('Selected Models (5) · Click to set default')).toBeInTheDocument();
    expect(sentBodies(requests, 'POST', `${LLM}/fetch-models`)).toEqual([
      { protocol: 'openai_compatible', base_url: 'http://127.0.0.1:9/v1' },
    ]);
    await user.click(within(form).getByRole('button', { name: 'Create Provider' }));
    await waitFor(() => expect(sentBodies(requests, 'POST', `${LLM}/providers`)).toHaveLength(1));
    expect(sentBodies(requests, 'POST', `${LLM}/providers`)[0]).toEqual({
      name: 'OpenRouter',
      base_url: 'http://127.0.0.1:9/v1',
      vendor: 'custom',
      protocol: 'openai_compatible',
      models: ['m1', 'm2', 'm3', 'm4', 'm5'],
      default_model: 'm1',
      is_enabled: true,
      is_default: false,
    });
    expect(await screen.findByText('Custom LLM API provider added')).toBeInTheDocument();
    expect(onChanged).toHaveBeenCalled();
    await user.click(screen.getByRole('button', { name: 'Add Custom API' }));
    expect(screen.getByRole('combobox', { name: 'Default Model (select or enter)' })).toHaveValue('qwen2.5:14b');
  });

  it('asks for a base URL before fetching', async () => {
    const { requests, user } = openPanel();
    await user.click(await screen.findByRole('button', { name: 'Add Custom API' }));
    const form = screen.getByRole('form', { name: 'Add Custom LLM API Provider' });
    await user.clear(within(form).getByLabelText('API Base URL'));
    await user.click(within(form).getByRole('button', { name: 'Fetch Online Models' }));
    expect(within(form).getByText('Please enter Base URL first')).toBeInTheDocument();
    expect(sentBodies(requests, 'POST', `${LLM}/fetch-models`)).toHaveLength(0);
  });
});
