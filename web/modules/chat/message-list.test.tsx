import { screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { GrowingText } from '../../core/components/markdown/growing-text';
import { renderWithProviders } from '../../core/testing/render-app';
import { message } from './fake-chat-engine';
import { MessageList } from './message-list';

// Records which texts the Markdown view draws.
const drawn = vi.hoisted(() => [] as string[]);
vi.mock('../../core/components/markdown/markdown-view', async (original) => {
  const actual = await original<typeof import('../../core/components/markdown/markdown-view')>();
  return {
    MarkdownView: (props: Parameters<typeof actual.MarkdownView>[0]) => {
      drawn.push(String(props.text));
      return actual.MarkdownView(props);
    },
  };
});

describe('MessageList while a reply streams', () => {
  it('draws only the growing reply again, never the stored messages', () => {
    const stored = [message('m1', 'user', 'question'), message('m2', 'assistant', 'stored **answer**'), message('m3', 'user', 'again')];
    const actions = { onSaveToInbox: vi.fn(), onRegenerate: vi.fn(), onCopyFailed: vi.fn() };
    const list = (text: string) => (
      <MessageList
        messages={stored}
        live={{ conversationId: 'c1', label: 'p1 · model', text: GrowingText.empty().extended(text), reasoning: '' }}
        streaming
        {...actions}
      />
    );
    const { rerender } = renderWithProviders(list('The rep'));
    expect(drawn).toContain('stored **answer**');
    drawn.length = 0;
    rerender(list('The reply grows'));
    expect(new Set(drawn)).toEqual(new Set(['The reply grows']));
    expect(screen.getByText('The reply grows')).toBeInTheDocument();
  });
});
