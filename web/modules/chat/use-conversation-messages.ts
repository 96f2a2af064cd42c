import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import type { ChatMessage } from './chat-types';

/**
 * The messages of the selected conversation, requested whenever the selection changes. An answer
 * that arrives after the selection moved on is dropped. `reload` asks again, reporting nothing
 * when `silent`.
 */
export function useConversationMessages(selectedId: string | null, onError: (text: string) => void) {
  const [messages, setMessages] = useState<ChatMessage[]>([]);
  const shown = useRef(selectedId);
  useLayoutEffect(() => {
    shown.current = selectedId;
  }, [selectedId]);

  const reload = useCallback(
    async (silent = false) => {
      const id = shown.current;
      if (!id) {
        setMessages([]);
        return;
      }
      try {
        const list = await api.listChatMessages<ChatMessage[]>(id);
        if (shown.current === id) setMessages(list);
      } catch (error) {
        if (!silent && shown.current === id) onError(errorText(error));
      }
    },
    [onError],
  );

  // A conversation this view has just created is known to be empty: asking would only race the
  // first message shown in it.
  const adopted = useRef<string | null>(null);
  const adoptEmpty = useCallback((id: string) => {
    adopted.current = id;
    setMessages([]);
  }, []);

  useEffect(() => {
    if (selectedId !== null && adopted.current === selectedId) return;
    adopted.current = null;
    setMessages([]);
    void reload();
  }, [selectedId, reload]);

  return { messages, setMessages, reload, shown, adoptEmpty };
}
