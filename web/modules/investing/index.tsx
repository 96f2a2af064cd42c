import type { SectionProps } from '../../core/frame/frame-types';
import { InvestingPage } from './investing-page';

export default function InvestingSection({ refreshSignal, onNavigate, onSelectInspect }: SectionProps) {
  return <InvestingPage refreshSignal={refreshSignal} onNavigate={onNavigate} onSelectInspect={onSelectInspect} />;
}
