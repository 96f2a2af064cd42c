import type { SectionProps } from '../../core/frame/frame-types';
import { SoftwarePage } from './software-page';

export default function SoftwareSection({ refreshSignal, onNavigate }: SectionProps) {
  return <SoftwarePage refreshSignal={refreshSignal} onNavigate={onNavigate} />;
}
