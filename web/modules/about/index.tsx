import type { SectionProps } from '../../core/frame/frame-types';
import { AboutPage } from './about-page';

export default function AboutSection({ health }: SectionProps) {
  return <AboutPage health={health} />;
}
