import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { requestsTo, stubEngine } from '../../core/testing/fake-engine';
import { summary } from './testing/llm-fixtures';
import { renderInEnglish, sentBodies, sentQueries } from './testing/render-llm';
import { UsagePanel } from './usage-panel';
import type { UsageSummary } from './usage-types';

// Role queries over a whole tab are slow in jsdom when the machine is busy (a full test run).
vi.setConfig({ testTimeout: 20_000 });

afterEach(() => vi.unstubAllGlobals());

const SUMMARY = '/api/v1/llm/usage/summary';

function openUsage(answer: () => UsageSummary = () => summary(), refreshSignal = 0) {
  const onJumpHistory = vi.fn();
  const requests = stubEngine({
    [`GET ${SUMMARY}`]: answer,
    'PUT /api/v1/llm/quota': (request) => JSON.parse(String(request.body)),
  });
  const view = renderInEnglish(<UsagePanel refreshSignal={refreshSignal} onJumpHistory={onJumpHistory} />);
  return { requests, onJumpHistory, view, user: userEvent.setup({ delay: null }) };
}

const cardText = async (name: string) => (await screen.findByRole('region', { name })).textContent;

describe('UsagePanel', () => {
  it('shows the four cards with compact counts and yuan at the quota rate', async () => {
    openUsage(() =>
      summary({
        quota: { monthly_token_limit: 2_000_000, monthly_budget_usd: 10, daily_call_limit: 100, alert_threshold_pct: 80, usd_to_cny_rate: 7 },
        quota_status: { alert_triggered: false, token_used_pct: 61.7, daily_calls_used_pct: 3, budget_used_pct: 20 },
      }),
    );
    expect(await cardText('Today Calls')).toBe('Today Calls3/ 1001.5K tokens · ¥0.070Used 3.0%');
    expect(await cardText('Month Tokens')).toBe('Month Tokens1.23M/ 2.00MIn 1.00M · Out 234.6KUsed 61.7%');
    expect(await cardText('Month Est. Cost')).toBe('Month Est. Cost¥14.00($2.0000)Budget $10.00Used 20.0%');
    expect(await cardText('30d Total Calls')).toBe('30d Total Calls1210 ok2 err45.6K tokens · ¥3.50');
  });

  it.each([
    [50, 'indigo'],
    [80, 'amber'],
    [120, 'red'],
  ])('colours a bar at %d%% %s', async (pct, tone) => {
    openUsage(() => summary({ quota_status: { alert_triggered: false, token_used_pct: pct } }));
    const card = await screen.findByRole('region', { name: 'Month Tokens' });
    const meter = within(card).getByRole('meter', { name: 'Used' });
    expect(meter).toHaveAttribute('data-tone', tone);
    expect(meter).toHaveAttribute('aria-valuenow', String(Math.min(pct, 100)));
  });

  it('shows no bar without a limit, the empty feature text, and a 2 % column per quiet day', async () => {
    const days = ['2026-12-12', '2026-12-13', '2026-12-14'].map((date) => ({ date, calls: 0, chat_calls: 0, internal_calls: 0, total_tokens: 0 }));
    openUsage(() => summary({ daily_trend: days }));
    expect(await screen.findByText('No LLM usage recorded in this period yet.')).toBeInTheDocument();
    expect(screen.queryByRole('meter')).not.toBeInTheDocument();
    const trend = screen.getByRole('region', { name: 'Daily Calls Trend' });
    const columns = within(trend).getAllByRole('listitem');
    expect(columns.map((column) => column.style.height)).toEqual(['2%', '2%', '2%']);
    expect(within(trend).getByText('12-12')).toBeInTheDocument();
    expect(within(trend).getByText('12-14')).toBeInTheDocument();
  });

  it('draws a tiny feature share 2 % wide and opens its call log on click', async () => {
    const { onJumpHistory, user } = openUsage(() =>
      summary({
        by_feature: [
          { feature: 'chat', calls: 9, error_calls: 1, total_tokens: 99_990, prompt_tokens: 60_000, completion_tokens: 39_990, avg_latency_ms: 812.4, estimated_cost_usd: 1 },
          { feature: 'inbox_triage', calls: 1, error_calls: 0, total_tokens: 10, prompt_tokens: 8, completion_tokens: 2, avg_latency_ms: null, estimated_cost_usd: 0 },
        ],
      }),
    );
    expect(await screen.findByTestId('share-inbox_triage')).toHaveStyle({ width: '2%' });
    expect(screen.getByTestId('share-chat')).toHaveStyle({ width: '100%' });
    const chatRow = screen.getByRole('button', { name: /AI Chat/ });
    expect(chatRow).toHaveTextContent('AI Chat9 calls(1 err)100.0K tok812ms¥7.000Prompt 60.0K · Completion 40.0K100%');
    await user.click(screen.getByRole('button', { name: /Inbox AI Triage/ }));
    expect(onJumpHistory).toHaveBeenCalledWith('inbox_triage');
  });

  it('shows the quota alert and saves a normalised quota, then reloads', async () => {
    let alert = false;
    const { requests, user } = openUsage(() =>
      summary({ quota_status: { alert_triggered: alert, token_used_pct: 90 }, quota: { ...summary().quota, alert_threshold_pct: 85 } }),
    );
    await screen.findByRole('region', { name: 'Today Calls' });
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Set Quota' }));
    const form = screen.getByRole('form', { name: 'Global LLM Quota & Budget (0 = unlimited)' });
    expect(within(form).getByRole('spinbutton', { name: 'Alert Threshold (%)' })).toHaveValue(85);
    await user.clear(within(form).getByRole('spinbutton', { name: 'Alert Threshold (%)' }));
    await user.type(within(form).getByRole('spinbutton', { name: 'Alert Threshold (%)' }), '5');
    await user.clear(within(form).getByRole('spinbutton', { name: 'Monthly Token Limit' }));
    await user.type(within(form).getByRole('spinbutton', { name: 'Monthly Token Limit' }), '-100');
    alert = true;
    await user.click(within(form).getByRole('button', { name: 'Save Quota' }));
    expect(await screen.findByText('Saved LLM quota settings')).toBeInTheDocument();
    expect(sentBodies(requests, 'PUT', '/api/v1/llm/quota')).toEqual([
      { monthly_token_limit: 0, monthly_budget_usd: 0, daily_call_limit: 0, alert_threshold_pct: 10, usd_to_cny_rate: 7 },
    ]);
    expect(await screen.findByRole('alert')).toHaveTextContent('Quota alert: usage reached 85% of your configured limit.');
    expect(screen.queryByRole('form')).not.toBeInTheDocument();
  });

  it('loads each period and again on the refresh signal, keeping the shown data when a load fails', async () => {
    let fail = false;
    const { requests, view, user } = openUsage(() => {
      if (fail) throw new Error('database is busy');
      return summary();
    });
    await screen.findByRole('region', { name: 'Today Calls' });
    await user.click(screen.getByRole('button', { name: 'Last 7d' }));
    await screen.findByRole('region', { name: '7d Total Calls' });
    fail = true;
    view.rerender(<UsagePanel refreshSignal={1} onJumpHistory={() => {}} />);
    expect(await screen.findByText('database is busy')).toBeInTheDocument();
    expect(screen.getByRole('region', { name: '7d Total Calls' })).toBeInTheDocument();
    expect(sentQueries(requests, 'GET', SUMMARY).map((query) => query.days)).toEqual(['30', '7', '7']);
    expect(requestsTo(requests, 'GET', SUMMARY)).toHaveLength(3);
  });
});
