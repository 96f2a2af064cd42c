import { act, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse, stubFetch } from '../testing/fake-fetch';
import { renderWithProviders } from '../testing/render-app';
import { ClipperForm } from './clipper-form';

afterEach(() => {
  vi.unstubAllGlobals();
});

/** An engine whose clipper answers when the test says so. */
function engineWithClipper() {
  let answer: (response: Response) => void = () => {};
  const requests = stubFetch((request) => {
    if (request.url.includes('/llm/active-default')) return jsonResponse({ configured: false });
    if (request.url.includes('/llm/feature-routing')) return jsonResponse([]);
    return new Promise<Response>((done) => (answer = done));
  });
  return { requests, answer: (response: Response) => act(async () => answer(response)) };
}

function renderForm() {
  const onNotice = vi.fn();
  const onClipped = vi.fn();
  renderWithProviders(<ClipperForm onNotice={onNotice} onClipped={onClipped} />);
  const field = screen.getByRole('textbox', { name: /输入文章 URL/ });
  const button = screen.getByRole('button', { name: '剪藏' });
  return { onNotice, onClipped, field, button, user: userEvent.setup() };
}

describe('ClipperForm', () => {
  it('sends the trimmed address, stays busy until the answer, then reports and hands over the note', async () => {
    const engine = engineWithClipper();
    const { onNotice, onClipped, field, button, user } = renderForm();
    expect(button).toBeDisabled();
    await user.type(field, '  https://example.org/a  ');
    await user.click(button);

    expect(onNotice).toHaveBeenLastCalledWith('正在抓取网页正文并生成摘要...');
    expect(button).toBeDisabled();
    const clip = engine.requests.find((r) => r.url.endsWith('/api/v1/clipper'))!;
    expect(clip.method).toBe('POST');
    expect(JSON.parse(String(clip.body))).toEqual({ url: 'https://example.org/a' });

    await engine.answer(jsonResponse({ rel_path: 'Quorvell/Clippings/2026-12-14 A.md', doc_id: 'd1' }, 201));
    expect(onNotice).toHaveBeenLastCalledWith('已剪藏到 Quorvell/Clippings/2026-12-14 A.md');
    expect(onClipped).toHaveBeenCalledWith({ rel_path: 'Quorvell/Clippings/2026-12-14 A.md', doc_id: 'd1' });
    expect(field).toHaveValue('');
  });

  it('reports a failure and keeps the address for another try', async () => {
    const engine = engineWithClipper();
    const { onNotice, onClipped, field, button, user } = renderForm();
    await user.type(field, 'https://example.org/slow{Enter}');
    await engine.answer(jsonResponse({ detail: '网页抓取超时。' }, 504));
    expect(onNotice).toHaveBeenLastCalledWith('网页抓取超时。');
    expect(onClipped).not.toHaveBeenCalled();
    expect(field).toHaveValue('https://example.org/slow');
    expect(button).toBeEnabled();
  });

  it('sends nothing for a blank address', async () => {
    const engine = engineWithClipper();
    const { onNotice, field, user } = renderForm();
    await user.type(field, '   {Enter}');
    expect(onNotice).not.toHaveBeenCalled();
    expect(engine.requests.some((r) => r.url.endsWith('/clipper'))).toBe(false);
  });
});
