import type { SectionProps } from '../../core/frame/frame-types';
import { ModelsPage } from './models-page';

export default function LlmSection({ refreshSignal, onNavigate }: SectionProps) {
  return <ModelsPage refreshSignal={refreshSignal} onNavigate={onNavigate} />;
}
