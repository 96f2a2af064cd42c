import type { SectionProps } from '../../core/frame/frame-types';
import { TodayPage } from './today-page';

export default function TodaySection({ refreshSignal, onNavigate, onSelectInspect }: SectionProps) {
  return <TodayPage refreshSignal={refreshSignal} onNavigate={onNavigate} onSelectInspect={onSelectInspect} />;
}
