import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function AboutSection() {
  return <SectionPlaceholder sectionId="about" />;
}
