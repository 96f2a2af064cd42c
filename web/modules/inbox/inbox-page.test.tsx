import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse } from '../../core/testing/fake-fetch';
import { renderWithProviders } from '../../core/testing/render-app';
import { fakeInboxEngine, item, sentBodies } from './fake-inbox-engine';
import { InboxPage } from './inbox-page';

afterEach(() => {
  vi.unstubAllGlobals();
});

function renderPage(refreshSignal = 0) {
  const onSelectInspect = vi.fn();
  const onNavigate = vi.fn();
  const view = renderWithProviders(
    <InboxPage refreshSignal={refreshSignal} onSelectInspect={onSelectInspect} onNavigate={onNavigate} />,
  );
  const rerender = (signal: number) =>
    view.rerender(<InboxPage refreshSignal={signal} onSelectInspect={onSelectInspect} onNavigate={onNavigate} />);
  return { onSelectInspect, onNavigate, rerender, user: userEvent.setup() };
}

const EMPTY = '当前视图暂无条目';
const card = (name: string | RegExp) => screen.getByRole('article', { name });
const captureField = () => screen.getByRole('textbox', { name: /记录一条闪念/ });
const listed = () => within(screen.getByRole('list', { name: '收件箱条目' })).getAllByRole('article').map((a) => a.getAttribute('aria-label'));

describe('InboxPage loading', () => {
  it('shows the empty box only once a load has succeeded; a failure shows in the banner instead', async () => {
    let failing = true;
    fakeInboxEngine({
      override: (method, path) =>
        failing && method === 'GET' && path === '/api/v1/inbox' ? jsonResponse({ detail: '数据库忙' }, 503) : undefined,
    });
    const { rerender } = renderPage(1);
    expect(await screen.findByRole('alert')).toHaveTextContent('数据库忙');
    expect(screen.queryByText(EMPTY)).toBeNull();

    failing = false;
    rerender(2);
    expect(await screen.findByText(EMPTY)).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('loads the chosen status filter, and keeps the list when a later load fails', async () => {
    const engine = fakeInboxEngine({ items: [item('p1', { ai_summary: 'Pending one' }), item('a1', { status: 'archived', ai_summary: 'Archived one' })] });
    const { user } = renderPage();
    await screen.findByRole('article', { name: 'Pending one' });
    expect(screen.getByRole('button', { name: '待分诊' })).toHaveAttribute('aria-pressed', 'true');

    await user.click(screen.getByRole('button', { name: '已归档' }));
    await waitFor(() => expect(listed()).toEqual(['Archived one']));
    await user.click(screen.getByRole('button', { name: '全部' }));
    await waitFor(() => expect(listed()).toEqual(['Pending one', 'Archived one']));

    engine.state.override = () => jsonResponse({ detail: '引擎忙' }, 503);
    await user.click(screen.getByRole('button', { name: '待分诊' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('引擎忙');
    expect(listed()).toEqual(['Pending one', 'Archived one']);
  });
});

describe('InboxPage capture', () => {
  it.each([
    ['  https://example.org/a?b=1  ', 'url', 'https://example.org/a?b=1'],
    ['HTTP://EXAMPLE.ORG', 'url', 'HTTP://EXAMPLE.ORG'],
    ['https://example.org read later', 'text', 'https://example.org read later'],
    ['买牛奶', 'text', '买牛奶'],
  ])('files %j as %s, trimmed, and puts it first', async (typed, contentType, stored) => {
    const engine = fakeInboxEngine({ items: [item('old', { ai_summary: 'Older' })] });
    const { user } = renderPage();
    await screen.findByRole('article', { name: 'Older' });
    await user.type(captureField(), `${typed}{Enter}`);
    await waitFor(() => expect(listed()).toEqual([stored, 'Older']));
    expect(sentBodies(engine.requests, 'POST', '/api/v1/inbox')).toEqual([
      { source: 'desktop_quick', content_type: contentType, raw_content: stored, auto_triage: true, async_triage: true },
    ]);
    expect(captureField()).toHaveValue('');
  });

  it('replaces an entry the engine answers with an id already listed', async () => {
    fakeInboxEngine({
      items: [item('same', { raw_content: 'first words' })],
      override: (method, path) =>
        method === 'POST' && path === '/api/v1/inbox' ? jsonResponse(item('same', { raw_content: 'first words again' })) : undefined,
    });
    const { user } = renderPage();
    await screen.findByRole('article', { name: 'first words' });
    await user.type(captureField(), 'first words again{Enter}');
    await waitFor(() => expect(listed()).toEqual(['first words again']));
  });

  it('reloads instead when the archived view is open, so the new pending item is not shown there', async () => {
    const engine = fakeInboxEngine({ items: [item('a1', { status: 'archived', ai_summary: 'Archived one' })] });
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: '已归档' }));
    await screen.findByRole('article', { name: 'Archived one' });
    const loadsBefore = engine.requests.filter((r) => r.method === 'GET' && r.url.includes('status=archived')).length;
    await user.type(captureField(), 'a new idea{Enter}');
    await waitFor(() =>
      expect(engine.requests.filter((r) => r.method === 'GET' && r.url.includes('status=archived')).length).toBe(loadsBefore + 1),
    );
    expect(listed()).toEqual(['Archived one']);
  });

  it('disables the button for blank text and shows a failed capture, keeping the text', async () => {
    fakeInboxEngine({
      override: (method, path) => (method === 'POST' && path === '/api/v1/inbox' ? jsonResponse({ detail: '内容过长。' }, 400) : undefined),
    });
    const { user } = renderPage();
    const send = screen.getByRole('button', { name: '入箱' });
    await user.type(captureField(), '   ');
    expect(send).toBeDisabled();
    await user.type(captureField(), 'words{Enter}');
    expect(await screen.findByRole('alert')).toHaveTextContent('内容过长。');
    expect(captureField()).toHaveValue('   words');
  });
});

describe('InboxPage cards', () => {
  it('offers the six conversions only on pending items and shows where converted ones went', async () => {
    fakeInboxEngine({
      items: [
        item('p1', { ai_summary: 'Pending one', ai_suggested_type: 'todo', source: 'wechat', content_type: 'url' }),
        item('c1', { status: 'processed', ai_summary: 'Done one', converted_entity_type: 'todo', converted_entity_id: 't9' }),
      ],
    });
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: '全部' }));
    await screen.findByRole('article', { name: 'Done one' });

    const pending = card('Pending one');
    expect(within(pending).getAllByRole('button').map((b) => b.textContent)).toEqual([
      '转为 Todo', '剪藏到 Obsidian', '转投研线索', '转商业机会', '收录软件', '归档', '', '',
    ]);
    expect(pending).toHaveTextContent('wechaturlAI 建议: todo2026-12-14 09:30');

    const converted = card('Done one');
    expect(within(converted).queryByRole('button', { name: '转为 Todo' })).toBeNull();
    expect(converted).toHaveTextContent('已流转 → todo (t9)');
    expect(within(converted).getByRole('button', { name: '编辑条目' })).toBeInTheDocument();
    expect(within(converted).getByRole('button', { name: '删除条目' })).toBeInTheDocument();
  });

  it('shows captured text and summaries as text, and no summary line when it repeats the text', async () => {
    fakeInboxEngine({
      items: [
        item('h1', { raw_content: '<img src=x onerror=alert(1)><b>bold</b>', ai_summary: '<i>sum</i>' }),
        item('s1', { raw_content: 'same words', ai_summary: 'same words' }),
      ],
    });
    renderPage();
    const hostile = await screen.findByRole('article', { name: '<i>sum</i>' });
    expect(within(hostile).getByText('<img src=x onerror=alert(1)><b>bold</b>')).toBeInTheDocument();
    expect(within(hostile).getByText('摘要：<i>sum</i>')).toBeInTheDocument();
    expect(hostile.querySelector('img, b, i')).toBeNull();
    expect(within(card('same words')).queryByText(/摘要：/)).toBeNull();
  });

  it('inspects a card on click and on Enter, with its summary or the start of its text as title', async () => {
    const long = 'x'.repeat(70);
    fakeInboxEngine({ items: [item('a', { ai_summary: 'A summary', raw_content: 'full text of a' }), item('b', { raw_content: long })] });
    const { user, onSelectInspect } = renderPage();
    await user.click(await screen.findByRole('article', { name: 'A summary' }));
    expect(onSelectInspect).toHaveBeenLastCalledWith({ title: 'A summary', body: 'full text of a' });

    const second = card('x'.repeat(60));
    second.focus();
    expect(second).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(onSelectInspect).toHaveBeenLastCalledWith({ title: 'x'.repeat(60), body: long });

    onSelectInspect.mockClear();
    await user.click(within(second).getByRole('button', { name: '编辑条目' }));
    expect(onSelectInspect).not.toHaveBeenCalled();
  });

  it('opens the model settings from the strip', async () => {
    fakeInboxEngine();
    const { user, onNavigate } = renderPage();
    await user.click(await screen.findByRole('button', { name: '去配置大模型' }));
    expect(onNavigate).toHaveBeenCalledWith('llm');
  });
});

describe('InboxPage conversion', () => {
  it('spins on the pressed button and disables the card’s others until the engine answers, then reloads', async () => {
    let release = () => {};
    const engine = fakeInboxEngine({ items: [item('p1', { ai_summary: 'Pending one' }), item('p2', { ai_summary: 'Other' })] });
    engine.state.override = (_method, path) => {
      if (!path.endsWith('/convert')) return undefined;
      return new Promise<undefined>((done) => (release = () => done(undefined)));
    };
    const { user } = renderPage();
    const pending = await screen.findByRole('article', { name: 'Pending one' });
    await user.click(within(pending).getByRole('button', { name: '转为 Todo' }));

    const pressed = within(pending).getByRole('button', { name: '转为 Todo' });
    expect(pressed).toHaveAttribute('aria-busy', 'true');
    expect(within(pending).getAllByRole('button').every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    expect(within(card('Other')).getByRole('button', { name: '归档' })).toBeEnabled();
    expect(sentBodies(engine.requests, 'POST', '/p1/convert')).toEqual([{ target_type: 'todo' }]);

    await act(async () => release());
    await waitFor(() => expect(listed()).toEqual(['Other']));
  });

  it('shows a refused conversion and gives the buttons back', async () => {
    fakeInboxEngine({
      items: [item('p1', { ai_summary: 'Pending one' })],
      override: (_method, path) => (path.endsWith('/convert') ? jsonResponse({ detail: '该条目正在流转中。' }, 409) : undefined),
    });
    const { user } = renderPage();
    const pending = await screen.findByRole('article', { name: 'Pending one' });
    await user.click(within(pending).getByRole('button', { name: '收录软件' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('该条目正在流转中。');
    await waitFor(() => expect(within(pending).getByRole('button', { name: '收录软件' })).toBeEnabled());
  });
});

describe('InboxPage editing and deleting', () => {
  it('edits one card at a time and saves trimmed text, an empty summary as none, and the status', async () => {
    const engine = fakeInboxEngine({
      items: [item('a', { raw_content: 'alpha', ai_summary: 'Alpha sum' }), item('b', { raw_content: 'beta' })],
    });
    const { user } = renderPage();
    await user.click(within(await screen.findByRole('article', { name: 'Alpha sum' })).getByRole('button', { name: '编辑条目' }));
    expect(screen.getByRole('textbox', { name: '条目内容' })).toHaveValue('alpha');
    expect(screen.getByRole('textbox', { name: '摘要（可选）' })).toHaveValue('Alpha sum');

    await user.click(within(card('beta')).getByRole('button', { name: '编辑条目' }));
    expect(screen.getAllByRole('textbox', { name: '条目内容' })).toHaveLength(1);
    expect(screen.getByRole('textbox', { name: '条目内容' })).toHaveValue('beta');
    await user.click(screen.getByRole('button', { name: '取消' }));
    expect(screen.queryByRole('textbox', { name: '条目内容' })).toBeNull();
    expect(engine.requests.filter((r) => r.method === 'PATCH')).toHaveLength(0);

    await user.click(within(card('Alpha sum')).getByRole('button', { name: '编辑条目' }));
    const raw = screen.getByRole('textbox', { name: '条目内容' });
    await user.clear(raw);
    await user.type(raw, '   ');
    await user.click(screen.getByRole('button', { name: '保存' }));
    expect(engine.requests.filter((r) => r.method === 'PATCH')).toHaveLength(0);
    expect(raw).toBeInTheDocument();

    await user.type(raw, 'alpha two  ');
    await user.clear(screen.getByRole('textbox', { name: '摘要（可选）' }));
    await user.type(screen.getByRole('textbox', { name: '摘要（可选）' }), '  ');
    await user.selectOptions(screen.getByRole('combobox', { name: '状态' }), 'archived');
    await user.click(screen.getByRole('button', { name: '保存' }));
    await waitFor(() => expect(screen.queryByRole('textbox', { name: '条目内容' })).toBeNull());
    expect(sentBodies(engine.requests, 'PATCH', '/api/v1/inbox/a')).toEqual([
      { raw_content: 'alpha two', ai_summary: null, status: 'archived' },
    ]);
    await waitFor(() => expect(listed()).toEqual(['beta']));
  });

  it('deletes at once and reloads', async () => {
    const engine = fakeInboxEngine({ items: [item('a', { raw_content: 'alpha' }), item('b', { raw_content: 'beta' })] });
    const { user } = renderPage();
    await user.click(within(await screen.findByRole('article', { name: 'alpha' })).getByRole('button', { name: '删除条目' }));
    await waitFor(() => expect(listed()).toEqual(['beta']));
    expect(engine.requests.filter((r) => r.method === 'DELETE').map((r) => r.url)).toEqual([expect.stringMatching(/\/api\/v1\/inbox\/a$/)]);
  });
});
