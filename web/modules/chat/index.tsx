import type { SectionProps } from '../../core/frame/frame-types';
import { ChatPage } from './chat-page';

export default function ChatSection({ refreshSignal, initialConversationId, onNavigate }: SectionProps) {
  return <ChatPage refreshSignal={refreshSignal} initialConversationId={initialConversationId} onNavigate={onNavigate} />;
}
