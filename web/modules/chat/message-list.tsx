import { memo, useCallback } from 'react';
import { useCopyFeedback } from '../../core/components/use-copy-feedback';
import { useLocale } from '../../core/locale/locale-context';
import type { ChatMessage } from './chat-types';
import { LiveBubble } from './live-bubble';
import { MessageBubble } from './message-bubble';
import type { LiveReply } from './use-live-reply';

/** How long a reply's copy button reads "Copied". */
export const MESSAGE_COPY_FEEDBACK_MS = 1500;

interface Props {
  messages: ChatMessage[];
  live: LiveReply | null;
  streaming: boolean;
  onSaveToInbox: (message: ChatMessage) => void;
  onRegenerate: () => void;
  onCopyFailed: () => void;
}

interface StoredProps {
  messages: ChatMessage[];
  copiedKey: string | null;
  streaming: boolean;
  onCopy: (message: ChatMessage) => void;
  onSaveToInbox: (message: ChatMessage) => void;
  onRegenerate: () => void;
}

/** The stored messages; a reply growing below them passes over them whole. */
const StoredMessages = memo(function StoredMessages({ messages, copiedKey, streaming, ...actions }: StoredProps) {
  const lastIndex = messages.length - 1;
  return messages.map((message, index) => (
    <MessageBubble
      key={message.id}
      message={message}
      copied={copiedKey === message.id}
      canRegenerate={index === lastIndex && !streaming}
      {...actions}
    />
  ));
});

/**
 * The stored messages, then the reply arriving. The reply has a list of its own: as it grows, the
 * browser lays out that list again, never the list of every stored message.
 */
export function MessageList({ messages, live, streaming, onSaveToInbox, onRegenerate, onCopyFailed }: Props) {
  const { t, tx } = useLocale();
  const { copiedKey, copy } = useCopyFeedback(onCopyFailed, MESSAGE_COPY_FEEDBACK_MS);
  const onCopy = useCallback((message: ChatMessage) => void copy(message.id, message.content), [copy]);

  return (
    <div className="space-y-4">
      {messages.length > 0 && (
        <ol aria-label={tx('消息', 'Messages')} className="space-y-4">
          <StoredMessages
            messages={messages}
            copiedKey={copiedKey}
            streaming={streaming}
            onCopy={onCopy}
            onSaveToInbox={onSaveToInbox}
            onRegenerate={onRegenerate}
          />
        </ol>
      )}
      {live && (
        <ol aria-label={t('chat.streaming')}>
          <LiveBubble reply={live} />
        </ol>
      )}
    </div>
  );
}
