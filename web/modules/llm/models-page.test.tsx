import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { requestsTo, stubEngine } from '../../core/testing/fake-engine';
import { renderWithProviders } from '../../core/testing/render-app';
import { ModelsPage } from './models-page';
import { PRESETS, provider, summary } from './testing/llm-fixtures';
import { renderInEnglish, sentQueries } from './testing/render-llm';

// Role queries over a whole tab are slow in jsdom when the machine is busy (a full test run).
vi.setConfig({ testTimeout: 20_000 });

afterEach(() => vi.unstubAllGlobals());

const LLM = '/api/v1/llm';

function engine(configured = true) {
  return stubEngine({
    [`GET ${LLM}/active-default`]: () =>
      configured ? { configured: true, provider_id: 'p-local', provider_name: 'Local Ollama', model: 'qwen3:14b' } : { configured: false },
    [`GET ${LLM}/usage/summary`]: () =>
      summary({
        quota_status: { alert_triggered: true, token_used_pct: 91.5 },
        by_feature: [{ feature: 'study_quiz', calls: 1, error_calls: 0, total_tokens: 10, prompt_tokens: 5, completion_tokens: 5, estimated_cost_usd: 0 }],
      }),
    [`GET ${LLM}/providers`]: () => [provider()],
    [`GET ${LLM}/presets`]: () => PRESETS,
    [`GET ${LLM}/failover`]: () => {
      throw new Error('not yet');
    },
    [`GET ${LLM}/feature-routing`]: () => [],
    [`GET ${LLM}/usage/logs`]: () => ({ total: 0, items: [] }),
    'GET /api/v1/chat/conversations': () => [],
  });
}

describe('ModelsPage', () => {
  it('shows the active default and the month at a glance; the chip opens the usage tab', async () => {
    engine();
    const user = userEvent.setup({ delay: null });
    renderInEnglish(<ModelsPage refreshSignal={0} onNavigate={() => {}} />);
    expect(await screen.findByText('Active Global Default: Local Ollama · qwen3:14b')).toBeInTheDocument();
    const chip = screen.getByRole('button', { name: 'Today 3 · Month 1.23M tok 91.5%' });
    await user.click(chip);
    expect(screen.getByRole('tab', { name: 'Quota & Usage' })).toHaveAttribute('aria-selected', 'true');
  });

  it('says when no default is configured, in Chinese by default', async () => {
    engine(false);
    renderWithProviders(<ModelsPage refreshSignal={0} onNavigate={() => {}} />);
    expect(await screen.findByText('尚未设定全局默认大模型')).toBeInTheDocument();
    expect(screen.getByRole('tablist').textContent).toBe('模型与接口配置使用额度与统计历史对话与调用明细');
  });

  it('switches tabs as a tablist and drops a panel state when it is left', async () => {
    engine();
    const user = userEvent.setup({ delay: null });
    renderInEnglish(<ModelsPage refreshSignal={0} onNavigate={() => {}} />);
    const tabs = within(screen.getByRole('tablist')).getAllByRole('tab');
    expect(tabs.map((tab) => tab.textContent)).toEqual(['Providers & Models', 'Quota & Usage', 'History & Call Logs']);
    await user.click(await screen.findByRole('button', { name: 'Add Custom API' }));
    expect(screen.getByRole('form', { name: 'Add Custom LLM API Provider' })).toBeInTheDocument();
    tabs[0]!.focus();
    await user.keyboard('{ArrowRight}');
    expect(screen.getByRole('tab', { name: 'Quota & Usage' })).toHaveFocus();
    expect(screen.getByRole('tabpanel')).toHaveAttribute('aria-labelledby', 'llm-tab-usage');
    await user.keyboard('{ArrowLeft}');
    await screen.findByRole('button', { name: 'Add Custom API' });
    expect(screen.queryByRole('form', { name: 'Add Custom LLM API Provider' })).not.toBeInTheDocument();
  });

  it('opens the history filtered by a clicked feature, and a call log chat link in the chat section', async () => {
    const requests = engine();
    const onNavigate = vi.fn();
    const user = userEvent.setup({ delay: null });
    renderInEnglish(<ModelsPage refreshSignal={0} onNavigate={onNavigate} />);
    await user.click(screen.getByRole('tab', { name: 'Quota & Usage' }));
    await user.click(await screen.findByRole('button', { name: /K12 Quiz Gen/ }));
    expect(screen.getByRole('tab', { name: 'History & Call Logs' })).toHaveAttribute('aria-selected', 'true');
    expect(await screen.findByRole('button', { name: 'K12 Quiz' })).toHaveAttribute('aria-pressed', 'true');
    await waitFor(() => expect(sentQueries(requests, 'GET', `${LLM}/usage/logs`).at(-1)?.feature).toBe('study_quiz'));
    await user.click(screen.getByRole('button', { name: 'Open AI Chat →' }));
    expect(onNavigate).toHaveBeenCalledWith('chat');
  });

  it('reloads the header and the open panel when the refresh signal changes', async () => {
    const requests = engine();
    const view = renderInEnglish(<ModelsPage refreshSignal={0} onNavigate={() => {}} />);
    await screen.findByText('Local Ollama');
    const before = {
      header: requestsTo(requests, 'GET', `${LLM}/active-default`).length,
      providers: requestsTo(requests, 'GET', `${LLM}/providers`).length,
    };
    view.rerender(<ModelsPage refreshSignal={1} onNavigate={() => {}} />);
    await waitFor(() => expect(requestsTo(requests, 'GET', `${LLM}/active-default`).length).toBe(before.header + 1));
    await waitFor(() => expect(requestsTo(requests, 'GET', `${LLM}/providers`).length).toBe(before.providers + 1));
  });
});
