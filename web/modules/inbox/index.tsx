import type { SectionProps } from '../../core/frame/frame-types';
import { InboxPage } from './inbox-page';

export default function InboxSection({ refreshSignal, onNavigate, onSelectInspect }: SectionProps) {
  return <InboxPage refreshSignal={refreshSignal} onNavigate={onNavigate} onSelectInspect={onSelectInspect} />;
}
