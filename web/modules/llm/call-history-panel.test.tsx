import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { stubEngine } from '../../core/testing/fake-engine';
import type { RecordedRequest } from '../../core/testing/fake-fetch';
import { CallHistoryPanel } from './call-history-panel';
import { logEntry } from './testing/llm-fixtures';
import { renderInEnglish, sentQueries } from './testing/render-llm';
import type { CallLogEntry, ChatConversation } from './usage-types';

// Role queries over a whole tab are slow in jsdom when the machine is busy (a full test run).
vi.setConfig({ testTimeout: 20_000 });

afterEach(() => vi.unstubAllGlobals());

const LOGS = '/api/v1/llm/usage/logs';
const CONVERSATIONS = '/api/v1/chat/conversations';

/** A log of `total` entries that answers pages by offset and limit. */
function pagedLog(total: number, make: (index: number) => CallLogEntry = (index) => logEntry(index)) {
  return (request: RecordedRequest) => {
    const query = new URL(request.url, 'http://page.test').searchParams;
    const offset = Number(query.get('offset') ?? 0);
    const limit = Number(query.get('limit'));
    const items = Array.from({ length: Math.max(0, Math.min(limit, total - offset)) }, (_, i) => make(offset + i));
    return { total, items };
  };
}

const conversations: ChatConversation[] = [
  { id: 'c1', title: 'Trip plan', model: 'qwen3:14b', last_message_preview: 'Kyoto in May', pinned: true, message_count: 2, updated_at: '2026-12-14T09:00:00+08:00' },
  { id: 'c2', title: 'Tax question', model: 'claude-sonnet', last_message_preview: 'deductions', pinned: false, message_count: 0, updated_at: '2026-12-13T09:00:00+08:00' },
];

function openHistory(routes: Record<string, (request: RecordedRequest) => unknown> = {}, initialFeatureFilter = 'all') {
  const onOpenChat = vi.fn();
  const requests = stubEngine({
    [`GET ${LOGS}`]: pagedLog(3),
    [`GET ${CONVERSATIONS}`]: () => conversations,
    ...routes,
  });
  const view = renderInEnglish(
    <CallHistoryPanel refreshSignal={0} initialFeatureFilter={initialFeatureFilter} onOpenChat={onOpenChat} />,
  );
  return { requests, onOpenChat, view, user: userEvent.setup({ delay: null }) };
}

const logQueries = (requests: RecordedRequest[]) => sentQueries(requests, 'GET', LOGS);

describe('CallHistoryPanel: call log', () => {
  it('loads more from the number shown and starts again at 0 when a filter changes', async () => {
    const { requests, user } = openHistory({ [`GET ${LOGS}`]: pagedLog(45) });
    // Text queries: role queries over 45 rows are slow in jsdom.
    await user.click(await screen.findByText('Load More (40 / 45)'));
    await waitFor(() => expect(screen.getByText('Call 44')).toBeInTheDocument());
    expect(screen.getByText('Call 0')).toBeInTheDocument();
    expect(screen.queryByText(/Load More/)).not.toBeInTheDocument();
    await user.click(screen.getByText('Inbox Triage'));
    await user.selectOptions(screen.getByDisplayValue('All Status'), 'error');
    await waitFor(() => expect(logQueries(requests)).toHaveLength(4));
    expect(logQueries(requests)).toEqual([
      { feature: 'all', status: 'all', limit: '40' },
      { feature: 'all', status: 'all', limit: '40', offset: '40' },
      { feature: 'inbox_triage', status: 'all', limit: '40' },
      { feature: 'inbox_triage', status: 'error', limit: '40' },
    ]);
  });

  it('searches on Enter or the button only, with the trimmed text', async () => {
    const { requests, user } = openHistory();
    const search = await screen.findByRole('searchbox', { name: 'Search title, model, prompt or response (Enter)...' });
    await user.type(search, '  kyoto ');
    expect(logQueries(requests)).toHaveLength(1);
    await user.type(search, '{Enter}');
    await waitFor(() => expect(logQueries(requests)).toHaveLength(2));
    await user.click(screen.getByRole('button', { name: 'Search' }));
    await waitFor(() => expect(logQueries(requests)).toHaveLength(3));
    expect(logQueries(requests).slice(1)).toEqual([
      { feature: 'all', status: 'all', q: 'kyoto', limit: '40' },
      { feature: 'all', status: 'all', q: 'kyoto', limit: '40' },
    ]);
  });

  it.each([
    [{ source_title: 'Triage: invoice' }, 'Triage: invoice', 'Local Ollama · qwen3:14b'],
    [{ source_title: '', request_preview: 'x'.repeat(80) }, 'x'.repeat(60), 'Local Ollama · qwen3:14b'],
    [{ source_title: null, request_preview: null, provider_name: null }, 'qwen3:14b', 'LLM · qwen3:14b'],
    [{ source_title: null, request_preview: null, model: null }, '', 'Local Ollama · -'],
  ])('titles a row %j as %j from %j', async (changes, title, source) => {
    openHistory({ [`GET ${LOGS}`]: () => ({ total: 1, items: [logEntry(1, changes)] }) });
    const row = await screen.findByRole('button', { expanded: false });
    expect(row.querySelector('.truncate')?.textContent).toBe(title);
    expect(row).toHaveTextContent(source);
  });

  it('expands a row with its tokens, cost, previews as plain text, error and chat link', async () => {
    const entry = logEntry(7, {
      status: 'timeout',
      feature: 'mystery_feature',
      request_preview: '<img src=x onerror=alert(1)>',
      response_preview: '',
      error_message: 'upstream timed out',
      tokens_estimated: true,
      estimated_cost_usd: 0.0001234,
      conversation_id: 'conv-9',
      created_at: 'not-a-dateTtime',
    });
    const { onOpenChat, user } = openHistory({ [`GET ${LOGS}`]: () => ({ total: 1, items: [entry] }) });
    const row = await screen.findByRole('button', { expanded: false });
    expect(row).toHaveTextContent('Internal AI');
    expect(row).toHaveTextContent('15 tok (est)');
    expect(row).toHaveTextContent('not-a-date time');
    expect(within(row).getByLabelText('timeout')).toBeInTheDocument();
    await user.click(row);
    expect(screen.getByText('Prompt: 10')).toBeInTheDocument();
    expect(screen.getByText('Est. Cost: $0.000123')).toBeInTheDocument();
    expect(screen.getByText('<img src=x onerror=alert(1)>')).toBeInTheDocument();
    expect(document.querySelector('img')).toBeNull();
    expect(screen.queryByText('Response Preview')).not.toBeInTheDocument();
    expect(screen.getByText('upstream timed out')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Open in AI Chat' }));
    expect(onOpenChat).toHaveBeenCalledWith('conv-9');
  });

  it('asks in a page dialog before pruning, and reloads after', async () => {
    const { requests, user } = openHistory({ [`DELETE ${LOGS}`]: () => ({ deleted: 17 }) });
    await screen.findByRole('button', { name: 'All AI Call Logs (3)' });
    await user.click(screen.getByRole('button', { name: 'Prune >30d Logs' }));
    const dialog = screen.getByRole('alertdialog', { name: 'Prune >30d Logs' });
    expect(dialog).toHaveTextContent('Clear call logs older than 30 days? (Your AI chat conversations will NOT be deleted)');
    await user.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();
    expect(sentQueries(requests, 'DELETE', LOGS)).toHaveLength(0);
    await user.click(screen.getByRole('button', { name: 'Prune >30d Logs' }));
    await user.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Clear' }));
    expect(await screen.findByText('Cleared 17 older logs')).toBeInTheDocument();
    expect(sentQueries(requests, 'DELETE', LOGS)).toEqual([{ older_than_days: '30' }]);
    await waitFor(() => expect(logQueries(requests)).toHaveLength(2));
  });

  it('follows the feature filter the page hands in', async () => {
    const { requests, view } = openHistory({}, 'study_quiz');
    expect(await screen.findByRole('button', { name: 'K12 Quiz' })).toHaveAttribute('aria-pressed', 'true');
    view.rerender(<CallHistoryPanel refreshSignal={0} initialFeatureFilter="chat" onOpenChat={() => {}} />);
    await waitFor(() => expect(logQueries(requests).map((query) => query.feature)).toEqual(['study_quiz', 'chat']));
    expect(screen.getByRole('button', { name: 'AI Chat' })).toHaveAttribute('aria-pressed', 'true');
  });
});

describe('CallHistoryPanel: conversations', () => {
  it('filters locally, loads a transcript once, and continues a chat', async () => {
    let messageLoads = 0;
    const { onOpenChat, user } = openHistory({
      [`GET ${CONVERSATIONS}/c1/messages`]: () => {
        messageLoads += 1;
        return [
          { id: 'm1', role: 'user', content: 'Plan\nKyoto', prompt_tokens: 0, completion_tokens: 0, latency_ms: null, created_at: '2026-12-14T09:00:00+08:00' },
          { id: 'm2', role: 'assistant', content: 'Sure', provider_name: null, model: 'qwen3:14b', prompt_tokens: 1200, completion_tokens: 300, latency_ms: 900, created_at: '2026-12-14T09:00:05+08:00' },
        ];
      },
      [`GET ${CONVERSATIONS}/c2/messages`]: () => {
        throw new Error('gone');
      },
    });
    await user.click(await screen.findByRole('button', { name: 'Chat History (2)' }));
    const search = screen.getByRole('searchbox', { name: 'Search chat history...' });
    await user.type(search, 'CLAUDE');
    expect(screen.queryByText('Trip plan')).not.toBeInTheDocument();
    expect(screen.getByText('Tax question')).toBeInTheDocument();
    await user.clear(search);
    await user.type(search, 'nothing like it');
    expect(screen.getByText('No AI conversations yet')).toBeInTheDocument();
    await user.clear(search);

    await user.click(screen.getByRole('button', { name: /Trip plan/ }));
    expect(await screen.findByText('Recorded tokens in conversation: 1.5K')).toBeInTheDocument();
    expect(screen.getByText('AI · qwen3:14b')).toBeInTheDocument();
    expect(screen.getByText('1500 tok')).toBeInTheDocument();
    expect(screen.getByText(/Plan\s+Kyoto/)).toHaveClass('whitespace-pre-wrap');
    await user.click(screen.getByRole('button', { name: /Trip plan/ }));
    await user.click(screen.getByRole('button', { name: /Trip plan/ }));
    await screen.findByText('Recorded tokens in conversation: 1.5K');
    expect(messageLoads).toBe(1);

    await user.click(screen.getByRole('button', { name: /Tax question/ }));
    expect(await screen.findByText('Empty conversation')).toBeInTheDocument();
    expect(screen.getByText('gone')).toBeInTheDocument();

    await user.click(screen.getAllByRole('button', { name: 'Continue' })[0]!);
    expect(onOpenChat).toHaveBeenCalledWith('c1');
  });
});
