import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function BusinessSection() {
  return <SectionPlaceholder sectionId="business" />;
}
