import { useCallback, useEffect, useRef, useState } from 'react';
import { GrowingText } from '../../core/components/markdown/growing-text';

/** The reply being streamed: which conversation it belongs to, its label and texts so far. */
export interface LiveReply {
  conversationId: string;
  label: string;
  /** The answer so far, kept as its pieces: drawing it never copies all of it again. */
  text: GrowingText;
  reasoning: string;
}

const nextFrame = (run: () => void) =>
  typeof requestAnimationFrame === 'function' ? requestAnimationFrame(run) : window.setTimeout(run, 16);
const cancelFrame = (handle: number) =>
  typeof cancelAnimationFrame === 'function' ? cancelAnimationFrame(handle) : window.clearTimeout(handle);

/**
 * The live reply, with pieces gathered between frames: providers send many small pieces, and the
 * view draws them at most once per frame.
 */
export function useLiveReply() {
  const [live, setLive] = useState<LiveReply | null>(null);
  const pending = useRef({ text: '', reasoning: '' });
  const frame = useRef<number | null>(null);

  const flush = useCallback(() => {
    if (frame.current !== null) cancelFrame(frame.current);
    frame.current = null;
    const { text, reasoning } = pending.current;
    if (!text && !reasoning) return;
    pending.current = { text: '', reasoning: '' };
    setLive((current) =>
      current ? { ...current, text: current.text.extended(text), reasoning: current.reasoning + reasoning } : current,
    );
  }, []);

  const append = useCallback(
    (kind: 'text' | 'reasoning', piece: string) => {
      pending.current[kind] += piece;
      if (frame.current === null) frame.current = nextFrame(flush);
    },
    [flush],
  );

  const start = useCallback((conversationId: string, label: string) => {
    pending.current = { text: '', reasoning: '' };
    setLive({ conversationId, label, text: GrowingText.empty(), reasoning: '' });
  }, []);

  const relabel = useCallback((label: string) => setLive((current) => (current ? { ...current, label } : current)), []);

  /** Drops the texts shown so far (the stored reply took their place), keeping the reply running. */
  const clearTexts = useCallback(() => {
    pending.current = { text: '', reasoning: '' };
    setLive((current) => (current ? { ...current, text: GrowingText.empty(), reasoning: '' } : current));
  }, []);

  const end = useCallback(() => {
    if (frame.current !== null) cancelFrame(frame.current);
    frame.current = null;
    pending.current = { text: '', reasoning: '' };
    setLive(null);
  }, []);

  useEffect(() => () => {
    if (frame.current !== null) cancelFrame(frame.current);
  }, []);

  return { live, start, append, flush, relabel, clearTexts, end };
}
