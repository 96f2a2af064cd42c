import type { SectionProps } from '../../core/frame/frame-types';
import { RemindersPage } from './reminders-page';

export default function RemindersSection({ refreshSignal }: SectionProps) {
  return <RemindersPage refreshSignal={refreshSignal} />;
}
