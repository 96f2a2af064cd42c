import type { SectionProps } from '../../core/frame/frame-types';
import { AgentsPage } from './agents-page';

export default function AgentsSection({ refreshSignal }: SectionProps) {
  return <AgentsPage refreshSignal={refreshSignal} />;
}
