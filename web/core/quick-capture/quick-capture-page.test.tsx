import { fireEvent, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { getAuthToken, setAuthToken } from '../api/connection-store';
import { installFakeBridge } from '../testing/fake-bridge';
import { requestsTo, stubEngine } from '../testing/fake-engine';
import type { RecordedRequest } from '../testing/fake-fetch';
import { renderApp } from '../testing/render-app';
import { HIDE_AFTER_CAPTURE_MS } from './quick-capture-page';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  delete window.__QUORVELL_BRIDGE__;
  window.history.replaceState(null, '', '/');
});

function openCapture(inbox: (request: RecordedRequest) => unknown = () => ({ id: 'i1' })) {
  const bridge = installFakeBridge({
    get_desktop_connection_config: () => ({ mode: 'local', daemon_running: true }),
    read_local_auth_token: () => 'qv_file',
  });
  const requests = stubEngine({ 'POST /api/v1/inbox': inbox });
  renderApp('/quick-capture');
  const input = screen.getByRole('textbox', { name: '快速记录' });
  return { bridge, requests, input, send: screen.getByRole('button', { name: '提交' }) };
}

const sentBodies = (requests: RecordedRequest[]) =>
  requestsTo(requests, 'POST', '/api/v1/inbox').map((r) => JSON.parse(String(r.body)));

describe('QuickCapturePage', () => {
  it.each([
    ['https://example.com/a?b=1', 'url'],
    ['HTTPS://EXAMPLE.COM/PATH', 'url'],
    ['  http://x  ', 'url'],
    ['https://example.com/a and more words', 'text'],
    ['see https://example.com', 'text'],
    ['https://', 'text'],
    ['买牛奶', 'text'],
  ])('files %j as %s', async (typed, contentType) => {
    const user = userEvent.setup();
    const { requests, input } = openCapture();
    await user.type(input, `${typed}{Enter}`);
    await waitFor(() => expect(sentBodies(requests)).toHaveLength(1));
    expect(sentBodies(requests)[0]).toEqual({
      source: 'desktop_quick',
      content_type: contentType,
      raw_content: typed.trim(),
      auto_triage: true,
      async_triage: true,
    });
  });

  it('confirms, clears the input and hides the window 220 ms after filing', async () => {
    const user = userEvent.setup();
    let filedAt = 0;
    const { bridge, input, send } = openCapture(() => {
      filedAt = performance.now();
      return { id: 'i1' };
    });
    let hiddenAt = 0;
    bridge.on('hide_quick_capture', () => (hiddenAt = performance.now()));
    expect(send).toBeDisabled();
    await user.type(input, '给妈妈打电话');
    await user.click(send);
    expect(await screen.findByText('已秒速收入 Quorvell Inbox（AI 后台分诊中）')).toBeInTheDocument();
    expect(input).toHaveValue('');
    await waitFor(() => expect(hiddenAt).toBeGreaterThan(0));
    expect(hiddenAt - filedAt).toBeGreaterThanOrEqual(HIDE_AFTER_CAPTURE_MS);
    expect(screen.queryByText('已秒速收入 Quorvell Inbox（AI 后台分诊中）')).not.toBeInTheDocument();
  });

  it('shows the engine error, keeps the text and the window open', async () => {
    const user = userEvent.setup();
    const { bridge, input } = openCapture(() => {
      throw new Error('内容不能超过 1 MiB');
    });
    await user.type(input, '太长的内容{Enter}');
    expect(await screen.findByText('内容不能超过 1 MiB')).toBeInTheDocument();
    expect(input).toHaveValue('太长的内容');
    expect(bridge.commands()).not.toContain('hide_quick_capture');
  });

  it('waits for the token before filing when none is stored', async () => {
    const user = userEvent.setup();
    const { requests, input } = openCapture();
    await user.type(input, 'x{Enter}');
    await waitFor(() => expect(sentBodies(requests)).toHaveLength(1));
    expect(getAuthToken()).toBe('qv_file');
    expect(requestsTo(requests, 'POST', '/api/v1/inbox')[0]?.headers.get('Authorization')).toBe('Bearer qv_file');
  });

  it('hides on Escape, suppressing the default', () => {
    setAuthToken('qv_t');
    const { bridge } = openCapture();
    const event = new KeyboardEvent('keydown', { key: 'Escape', cancelable: true });
    fireEvent(window, event);
    expect(event.defaultPrevented).toBe(true);
    return waitFor(() => expect(bridge.commands()).toContain('hide_quick_capture'));
  });
});
