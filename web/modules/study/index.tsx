import type { SectionProps } from '../../core/frame/frame-types';
import { StudyModule } from './study-module';

export default function StudySection({ refreshSignal, onNavigate }: SectionProps) {
  return <StudyModule refreshSignal={refreshSignal} onNavigate={onNavigate} />;
}
