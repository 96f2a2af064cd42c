import type { SectionProps } from '../../core/frame/frame-types';
import { CostsPage } from './costs-page';

export default function CostsSection({ refreshSignal }: SectionProps) {
  return <CostsPage refreshSignal={refreshSignal} />;
}
