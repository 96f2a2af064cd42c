import type { SectionProps } from '../../core/frame/frame-types';
import { BusinessPage } from './business-page';

export default function BusinessSection({ refreshSignal, onNavigate, onSelectInspect }: SectionProps) {
  return <BusinessPage refreshSignal={refreshSignal} onNavigate={onNavigate} onSelectInspect={onSelectInspect} />;
}
