import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../core/testing/render-app';
import { ChatPage } from './chat-page';
import { bot, conversation, fakeChatEngine, message, provider, sentTo } from './fake-chat-engine';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const CONVERSATIONS = '/api/v1/chat/conversations';

function renderPage(props: { refreshSignal?: number; onNavigate?: (id: string) => void } = {}) {
  const view = renderWithProviders(<ChatPage {...props} />);
  return { ...view, user: userEvent.setup() };
}

const composer = () => screen.getByRole('textbox', { name: '消息' });
const notice = () => screen.getByRole('status');
const sendButton = () => screen.getByRole('button', { name: '发送' });
const meta = (extra: Record<string, unknown> = {}) => ({
  conversation_id: 'c1',
  conversation_title: 'Chat c1',
  provider_id: 'p1',
  provider_name: 'Provider p1',
  model: 'p1-model',
  auto_compacted: false,
  estimated_context_tokens: 120,
  context_summary: null,
  ...extra,
});

describe('ChatPage without an enabled model', () => {
  it('says it is loading until the first load answers, then shows the card and creates nothing', async () => {
    let release = () => {};
    const onNavigate = vi.fn();
    const engine = fakeChatEngine({
      providers: [provider('p1', { is_enabled: false })],
      listProviders: () => new Promise((done) => (release = () => done(engine.state.providers))),
    });
    const { user } = renderPage({ onNavigate });
    expect(screen.getByText('加载中…')).toBeInTheDocument();
    expect(screen.queryByText('还没有启用任何大模型 API')).toBeNull();
    act(() => release());
    expect(await screen.findByText('还没有启用任何大模型 API')).toBeInTheDocument();
    expect(sendButton()).toBeDisabled();

    await user.type(composer(), 'hello{Enter}');
    expect(notice()).toHaveTextContent('先在左侧「大模型配置」菜单中填入任意厂商的 API Key');
    expect(sentTo(engine.requests, 'POST', CONVERSATIONS)).toEqual([]);

    await user.click(screen.getByRole('button', { name: '尚未配置可用大模型 · 去配置大模型 API' }));
    await user.click(screen.getByRole('button', { name: '去配置大模型 API' }));
    expect(onNavigate.mock.calls).toEqual([['llm'], ['llm']]);
  });
});

describe('ChatPage turns', () => {
  it('creates a conversation titled by the first 32 characters and streams the reply with reasoning', async () => {
    const engine = fakeChatEngine({ providers: [provider('p1', { is_default: true })] });
    const { user } = renderPage();
    await screen.findByText('开始你的专属多模型 AI 对话');
    const text = `${'字'.repeat(31)}😀 and more`;
    await user.type(composer(), `${text}{Enter}`);

    await waitFor(() => expect(engine.streams).toHaveLength(1));
    expect(sentTo(engine.requests, 'POST', CONVERSATIONS)).toEqual([
      { title: `${'字'.repeat(31)}😀`, provider_id: 'p1', model: 'p1-model', system_prompt: null, temperature: 0.7 },
    ]);
    expect(engine.streams[0]!.body).toEqual({
      content: text,
      provider_id: 'p1',
      model: 'p1-model',
      system_prompt: '',
      temperature: 0.7,
      regenerate: false,
    });
    expect(composer()).toHaveValue('');
    expect(composer()).toHaveFocus();
    expect(screen.getByText(text)).toBeInTheDocument();

    const stream = engine.streams[0]!;
    const storedUser = message('u1', 'user', text, { conversation_id: 'new1' });
    act(() => {
      stream.event('meta', meta({ conversation_id: 'new1', user_message: storedUser }));
      stream.event('meta', meta({ conversation_id: 'new1', user_message: storedUser }));
      stream.event('reasoning', { text: 'Thinking about ' });
      stream.event('reasoning', { text: 'it' });
      stream.event('delta', { text: '**Hello** ' });
      stream.event('delta', { text: 'there' });
    });
    const live = await screen.findByRole('listitem', { name: '正在思考与生成...' });
    await waitFor(() => expect(within(live).getByText('Hello').tagName).toBe('STRONG'));
    expect(within(live).getByText('Thinking about it')).toBeInTheDocument();
    expect(screen.getAllByText(text)).toHaveLength(1);

    const reply = message('a1', 'assistant', '**Hello** there', {
      conversation_id: 'new1',
      reasoning_content: 'Thinking about it',
      provider_name: 'Provider p1',
      prompt_tokens: 10,
      completion_tokens: 5,
      latency_ms: 1234,
    });
    act(() => {
      stream.event('done', { message: reply });
      stream.end();
    });
    await waitFor(() => expect(screen.queryByRole('listitem', { name: '正在思考与生成...' })).toBeNull());
    const stored = screen.getByRole('article');
    expect(within(stored).getByText('Provider p1 · p1-model')).toBeInTheDocument();
    expect(screen.getByText('15 tok')).toBeInTheDocument();
    expect(screen.getByText('1.2s')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '深度思考过程' })).toHaveAttribute('aria-expanded', 'false');
    await waitFor(() => expect(sentTo(engine.requests, 'GET', CONVERSATIONS)).toHaveLength(2));
  });

  it('gives the text back when the engine refuses the turn and nothing was stored', async () => {
    const engine = fakeChatEngine({
      providers: [provider('p1')],
      conversations: [conversation('c1')],
      refuseStream: () => {
        throw new Error('A reply is already running here');
      },
    });
    const { user } = renderPage();
    await screen.findByText('开始你的专属多模型 AI 对话');
    await user.type(composer(), 'keep me{Enter}');
    await waitFor(() => expect(notice()).toHaveTextContent('A reply is already running here'));
    expect(composer()).toHaveValue('keep me');
    expect(screen.queryByText('keep me', { selector: 'p' })).toBeNull();
    expect(engine.streams).toHaveLength(0);
  });

  it('shows an error and then keeps the partial reply that follows it', async () => {
    const engine = fakeChatEngine({ providers: [provider('p1')], conversations: [conversation('c1')] });
    const { user } = renderPage();
    await screen.findByText('开始你的专属多模型 AI 对话');
    await user.type(composer(), 'question{Enter}');
    await waitFor(() => expect(engine.streams).toHaveLength(1));
    const stream = engine.streams[0]!;
    act(() => {
      stream.event('meta', meta({ user_message: message('u1', 'user', 'question') }));
      stream.event('delta', { text: 'Half an ans' });
      stream.event('error', { message: 'Provider p1 / p1-model: connection reset' });
      stream.event('done', { message: message('a1', 'assistant', 'Half an ans') });
      stream.end();
    });
    await waitFor(() => expect(notice()).toHaveTextContent('Provider p1 / p1-model: connection reset'));
    expect(await screen.findByText('Half an ans')).toBeInTheDocument();
    expect(composer()).toHaveValue('');
  });

  it('stops a reply and shows what the engine kept', async () => {
    const engine = fakeChatEngine({ providers: [provider('p1')], conversations: [conversation('c1')] });
    const { user } = renderPage();
    await screen.findByText('开始你的专属多模型 AI 对话');
    await user.type(composer(), 'long one{Enter}');
    await waitFor(() => expect(engine.streams).toHaveLength(1));
    act(() => {
      engine.streams[0]!.event('meta', meta({ user_message: message('u1', 'user', 'long one') }));
      engine.streams[0]!.event('delta', { text: 'partial words' });
    });
    await screen.findByText('partial words');
    engine.state.messages.c1 = [message('u1', 'user', 'long one'), message('a1', 'assistant', 'partial words kept')];
    await user.click(screen.getByRole('button', { name: '停止' }));
    expect(await screen.findByText('partial words kept')).toBeInTheDocument();
    expect(engine.streams[0]!.aborted()).toBe(true);
    expect(screen.queryByRole('status')).toBeNull();
    expect(screen.getByRole('button', { name: '发送' })).toBeInTheDocument();
  });

  it('keeps a streaming reply out of another conversation opened meanwhile', async () => {
    const engine = fakeChatEngine({
      providers: [provider('p1')],
      conversations: [conversation('c1'), conversation('c2')],
      messages: { c2: [message('x1', 'user', 'other thread', { conversation_id: 'c2' })] },
    });
    const { user } = renderPage();
    await screen.findByText('开始你的专属多模型 AI 对话');
    await user.type(composer(), 'first thread{Enter}');
    await waitFor(() => expect(engine.streams).toHaveLength(1));
    await user.click(screen.getByRole('button', { name: /^Chat c2/ }));
    await screen.findByText('other thread');
    const stream = engine.streams[0]!;
    act(() => {
      stream.event('meta', meta({ user_message: message('u1', 'user', 'first thread') }));
      stream.event('delta', { text: 'reply for c1' });
    });
    await act(async () => {});
    expect(screen.queryByText('reply for c1')).toBeNull();
    expect(screen.queryByText('first thread')).toBeNull();

    engine.state.messages.c1 = [message('u1', 'user', 'first thread')];
    await user.click(screen.getByRole('button', { name: /^Chat c1/ }));
    expect(await screen.findByText('reply for c1')).toBeInTheDocument();
    act(() => {
      stream.event('done', { message: message('a1', 'assistant', 'reply for c1 done') });
      stream.end();
    });
    expect(await screen.findByText('reply for c1 done')).toBeInTheDocument();
  });

  it('regenerates after a failed reply by sending the last user message again, removing nothing', async () => {
    const engine = fakeChatEngine({
      providers: [provider('p1')],
      conversations: [conversation('c1')],
      messages: { c1: [message('u0', 'user', 'earlier'), message('a0', 'assistant', 'answer'), message('u1', 'user', 'try again')] },
    });
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: '重新生成' }));
    await waitFor(() => expect(engine.streams).toHaveLength(1));
    expect(engine.streams[0]!.body).toMatchObject({ content: 'try again', regenerate: true });
    expect(screen.getByText('try again')).toBeInTheDocument();
    expect(screen.getByText('answer')).toBeInTheDocument();
  });

  it('names the failover in the notice', async () => {
    const engine = fakeChatEngine({ providers: [provider('p1'), provider('p2')], conversations: [conversation('c1')] });
    const { user } = renderPage();
    await screen.findByText('开始你的专属多模型 AI 对话');
    await user.type(composer(), 'hi{Enter}');
    await waitFor(() => expect(engine.streams).toHaveLength(1));
    act(() => engine.streams[0]!.event('meta', meta({ provider_name: 'Provider p2', model: 'p2-model', failover_from: 'Provider p1 / p1-model' })));
    await waitFor(() =>
      expect(notice()).toHaveTextContent('主模型 Provider p1 / p1-model 超时或异常，已自动切换至 Provider p2 / p2-model'),
    );
    const live = screen.getByRole('listitem', { name: '正在思考与生成...' });
    expect(within(live).getByText('Provider p2 · p2-model')).toBeInTheDocument();
  });

  it('sends nothing while a new conversation is being made, then sends into it', async () => {
    let release = () => {};
    const engine = fakeChatEngine({
      providers: [provider('p1')],
      conversations: [conversation('c1')],
      beforeCreate: () => new Promise((done) => (release = done)),
    });
    const { user } = renderPage();
    await screen.findByText('开始你的专属多模型 AI 对话');
    await user.click(screen.getByRole('button', { name: '新对话' }));
    await user.type(composer(), 'for the new one{Enter}');
    expect(sendButton()).toBeDisabled();
    expect(engine.streams).toHaveLength(0);
    act(() => release());
    await waitFor(() => expect(sendButton()).toBeEnabled());
    await user.keyboard('{Enter}');
    await waitFor(() => expect(engine.streams).toHaveLength(1));
    expect(engine.requests.at(-1)!.url).toContain('/conversations/new1/stream');
  });

  it.each([
    ['a composition in progress', { isComposing: true }],
    ['the Enter that commits a composition in WebKit', { keyCode: 229 }],
    ['Shift+Enter', { shiftKey: true }],
  ])('does not send on %s', async (_, keys) => {
    const engine = fakeChatEngine({ providers: [provider('p1')], conversations: [conversation('c1')] });
    renderPage();
    await screen.findByText('开始你的专属多模型 AI 对话');
    fireEvent.change(composer(), { target: { value: '你好' } });
    fireEvent.keyDown(composer(), { key: 'Enter', ...keys });
    await act(async () => {});
    expect(engine.streams).toHaveLength(0);
    fireEvent.keyDown(composer(), { key: 'Enter' });
    await waitFor(() => expect(engine.streams).toHaveLength(1));
  });

  it('draws pieces at most once per frame', async () => {
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal('requestAnimationFrame', (run: FrameRequestCallback) => frames.push(run));
    vi.stubGlobal('cancelAnimationFrame', () => {});
    const engine = fakeChatEngine({ providers: [provider('p1')], conversations: [conversation('c1')] });
    const { user } = renderPage();
    await screen.findByText('开始你的专属多模型 AI 对话');
    await user.type(composer(), 'go{Enter}');
    await waitFor(() => expect(engine.streams).toHaveLength(1));
    act(() => {
      for (const piece of ['one ', 'two ', 'three']) engine.streams[0]!.event('delta', { text: piece });
    });
    await act(async () => {});
    expect(screen.queryByText('one two three')).toBeNull();
    expect(frames).toHaveLength(1);
    act(() => frames.shift()!(0));
    expect(screen.getByText('one two three')).toBeInTheDocument();
  });
});

describe('ChatPage conversation tools', () => {
  it('sends the temperature once after the slider rests, and at once on release', async () => {
    const engine = fakeChatEngine({ providers: [provider('p1')], conversations: [conversation('c1')] });
    const { user } = renderPage();
    await screen.findByText('开始你的专属多模型 AI 对话');
    await user.click(screen.getByRole('button', { name: '系统提示词' }));
    vi.useFakeTimers();
    const slider = screen.getByRole('slider');
    for (const value of ['0.8', '0.9', '1.0']) {
      fireEvent.change(slider, { target: { value } });
      act(() => vi.advanceTimersByTime(200));
    }
    fireEvent.change(slider, { target: { value: '1.1' } });
    act(() => vi.advanceTimersByTime(299));
    expect(sentTo(engine.requests, 'PATCH', `${CONVERSATIONS}/c1`)).toEqual([]);
    act(() => vi.advanceTimersByTime(1));
    expect(sentTo(engine.requests, 'PATCH', `${CONVERSATIONS}/c1`)).toEqual([{ temperature: 1.1 }]);

    fireEvent.change(slider, { target: { value: '0.3' } });
    fireEvent.pointerUp(slider);
    expect(sentTo(engine.requests, 'PATCH', `${CONVERSATIONS}/c1`)).toEqual([{ temperature: 1.1 }, { temperature: 0.3 }]);
    act(() => vi.advanceTimersByTime(1000));
    expect(sentTo(engine.requests, 'PATCH', `${CONVERSATIONS}/c1`)).toHaveLength(2);
  });

  it.each([
    [6, true],
    [7, false],
  ])('with %i messages the compact button is disabled: %s', async (count, disabled) => {
    fakeChatEngine({
      providers: [provider('p1')],
      conversations: [conversation('c1', { estimated_context_tokens: 12_345 })],
      messages: { c1: Array.from({ length: count }, (_, i) => message(`m${i}`, i % 2 ? 'assistant' : 'user', `text ${i}`)) },
    });
    renderPage();
    const button = await screen.findByRole('button', { name: '压缩上下文' });
    expect(button.hasAttribute('disabled')).toBe(disabled);
    expect(screen.getByText('~12.3k tok')).toBeInTheDocument();
  });

  it('copies a reply, falling back to a hidden field, and says when copying failed', async () => {
    fakeChatEngine({
      providers: [provider('p1')],
      conversations: [conversation('c1')],
      messages: { c1: [message('u1', 'user', 'q'), message('a1', 'assistant', 'the answer')] },
    });
    vi.stubGlobal('navigator', { ...navigator, clipboard: undefined });
    const execCommand = vi.fn(() => true);
    Object.defineProperty(document, 'execCommand', { value: execCommand, configurable: true });
    // Without userEvent, whose set-up puts a clipboard of its own in place.
    renderWithProviders(<ChatPage />);
    execCommand.mockReturnValue(false);
    fireEvent.click(await screen.findByRole('button', { name: '复制' }));
    await waitFor(() => expect(notice()).toHaveTextContent('复制失败'));
    expect(screen.getByRole('button', { name: '复制' })).toBeInTheDocument();
    execCommand.mockReturnValue(true);
    fireEvent.click(screen.getByRole('button', { name: '复制' }));
    expect(await screen.findByRole('button', { name: '已复制' })).toBeInTheDocument();
    expect(execCommand).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['Enter saves the trimmed title once', '  Trip plan  {Enter}', [{ title: 'Trip plan' }]],
    ['Escape cancels', 'Trip plan{Escape}', []],
    ['a blank title cancels', '   {Enter}', []],
  ])('renaming: %s', async (_, typed, sent) => {
    const engine = fakeChatEngine({ providers: [provider('p1')], conversations: [conversation('c1')] });
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: '重命名' }));
    const field = screen.getByRole('textbox', { name: '重命名' });
    expect(field).toHaveFocus();
    await user.clear(field);
    await user.type(field, typed);
    await waitFor(() => expect(screen.queryByRole('textbox', { name: '重命名' })).toBeNull());
    await act(async () => {});
    expect(sentTo(engine.requests, 'PATCH', `${CONVERSATIONS}/c1`)).toEqual(sent);
  });

  it('pins a conversation to the top and, deleting the open one, opens the first left', async () => {
    const engine = fakeChatEngine({
      providers: [provider('p1')],
      conversations: [conversation('c1'), conversation('c2'), conversation('c3')],
    });
    const { user } = renderPage();
    const list = () => screen.getAllByRole('button', { name: /^Chat c\d/ }).map((b) => b.textContent);
    await screen.findByText('Chat c3');
    const row = (id: string) => screen.getByRole('button', { name: new RegExp(`^Chat ${id}`) }).closest('li')!;
    await user.click(within(row('c3')).getByRole('button', { name: '置顶' }));
    await waitFor(() => expect(list()[0]).toMatch(/^Chat c3/));
    expect(within(row('c3')).getByRole('button', { name: '取消置顶' })).toBeInTheDocument();
    await user.click(within(row('c1')).getByRole('button', { name: '删除' }));
    await waitFor(() => expect(screen.queryByText('Chat c1')).toBeNull());
    expect(screen.getByRole('button', { name: /^Chat c3/ })).toHaveAttribute('aria-current', 'true');
    expect(engine.state.conversations.map((c) => c.id)).toEqual(['c2', 'c3']);
  });

  it('reloads the open conversation on a refresh signal', async () => {
    const engine = fakeChatEngine({ providers: [provider('p1')], conversations: [conversation('c1')], messages: { c1: [message('u1', 'user', 'old')] } });
    const { rerender } = renderPage({ refreshSignal: 1 });
    await screen.findByText('old');
    engine.state.messages.c1 = [message('u1', 'user', 'old'), message('a1', 'assistant', 'new from elsewhere')];
    rerender(<ChatPage refreshSignal={2} />);
    expect(await screen.findByText('new from elsewhere')).toBeInTheDocument();
  });
});

describe('ChatPage role bots', () => {
  it.each([
    ['zh-CN', '已切换至「Tutor」角色对话，可在右上角「参数」或角色卡片随时修改初始上下文。', '已更新「Tutor 2」的初始上下文配置', '已恢复「Bot k12」默认初始上下文'],
    ['en-US', 'Started chat with "Tutor". You can edit its initial context anytime.', 'Updated "Tutor 2" context', 'Restored "Bot k12" default context'],
  ])('starts, edits and resets a bot in %s', async (locale, started, updated, restored) => {
    localStorage.setItem('quorvell_locale', locale);
    const engine = fakeChatEngine({ providers: [provider('p1')], bots: [bot('k12', { name: 'Tutor', starter_prompts: ['Quiz me'] })] });
    const { user } = renderPage();
    const chatNow = locale === 'en-US' ? 'Chat Now → Tutor' : '开始对话 → Tutor';
    await user.click(await screen.findByRole('button', { name: chatNow }));
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent(started));
    expect(sentTo(engine.requests, 'POST', CONVERSATIONS)[0]).toMatchObject({ system_prompt: 'You are k12.', temperature: 0.5 });
    expect(screen.getByRole('button', { name: 'Quiz me' })).toBeInTheDocument();

    const edit = locale === 'en-US' ? 'Edit Bot Initial Context' : '查看 / 修改当前角色初始上下文';
    await user.click(screen.getByRole('button', { name: edit }));
    const dialog = screen.getByRole('dialog');
    const nameField = within(dialog).getAllByRole('textbox')[0]!;
    await user.clear(nameField);
    await user.type(nameField, 'Tutor 2');
    await user.click(within(dialog).getByRole('button', { name: locale === 'en-US' ? 'Save Bot' : '保存角色设定' }));
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent(updated));
    expect(screen.queryByRole('dialog')).toBeNull();

    await user.click(screen.getByRole('button', { name: edit }));
    await user.click(screen.getByRole('button', { name: locale === 'en-US' ? 'Reset Default' : '恢复默认设定' }));
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent(restored));
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
