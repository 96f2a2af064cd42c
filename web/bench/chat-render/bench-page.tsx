// The page the chat render benchmark drives: one of four renderers shows a growing reply, and each
// piece is timed from the state change through React's commit to a forced layout.
import { useEffect, useState, type ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import ReactMarkdown from 'react-markdown';
import { GrowingText } from '../../core/components/markdown/growing-text';
import '../../core/styles/index.css';
import type { ChatMessage } from '../../modules/chat/chat-types';
import { LiveBubble } from '../../modules/chat/live-bubble';
import { MessageList } from '../../modules/chat/message-list';

export type Mode = 'baseline' | 'live' | 'live-stored' | 'react-markdown';

const ignore = () => {};

function storedMessages(count: number, sample: string): ChatMessage[] {
  return Array.from({ length: count }, (_, i) => ({
    id: `m${i}`,
    conversation_id: 'c1',
    role: i % 2 ? 'assistant' : 'user',
    content: sample,
    reasoning_content: null,
    provider_id: 'p1',
    model: 'bench-model',
    prompt_tokens: 10,
    completion_tokens: 20,
    latency_ms: 900,
    created_at: '2026-12-14T09:00:00Z',
  }));
}

function View({ mode, text, answer, stored }: State): ReactNode {
  const reply = { conversationId: 'c1', label: 'bench · model', text: answer, reasoning: '' };
  switch (mode) {
    case 'baseline':
      return <div style={{ whiteSpace: 'pre-wrap' }}>{text}</div>;
    case 'live':
      return <ol><LiveBubble reply={reply} /></ol>;
    case 'live-stored':
      return (
        <MessageList messages={stored} live={reply} streaming onSaveToInbox={ignore} onRegenerate={ignore} onCopyFailed={ignore} />
      );
    case 'react-markdown':
      return <ReactMarkdown>{text}</ReactMarkdown>;
  }
}

// The peers take the reply as one string; the live bubble as the chat page keeps it, in pieces.
type State = { mode: Mode; text: string; answer: GrowingText; stored: ChatMessage[] };

/** Shows `prefix` at once, then adds `pieces` one at a time; resolves each piece's time in ms. */
function runner(setState: (state: State) => void) {
  return async (mode: Mode, prefix: string, pieces: string[], storedCount: number, sample: string) => {
    const stored = storedMessages(storedCount, sample);
    flushSync(() => setState({ mode, text: '', answer: GrowingText.empty(), stored }));
    let text = prefix;
    let answer = GrowingText.empty().extended(prefix);
    flushSync(() => setState({ mode, text, answer, stored }));
    void document.body.offsetHeight;
    const times: number[] = [];
    for (const piece of pieces) {
      text += piece;
      answer = answer.extended(piece);
      const start = performance.now();
      flushSync(() => setState({ mode, text, answer, stored }));
      void document.body.offsetHeight;
      times.push(performance.now() - start);
    }
    return times;
  };
}

function App() {
  const [state, setState] = useState<State>({ mode: 'baseline', text: '', answer: GrowingText.empty(), stored: [] });
  // Offered once mounted, so the driver never calls it before there is a view to change.
  useEffect(() => {
    (window as unknown as { runBench: ReturnType<typeof runner> }).runBench = runner(setState);
  }, []);
  return <View {...state} />;
}

createRoot(document.getElementById('root')!).render(<App />);
