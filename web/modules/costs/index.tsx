import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function CostsSection() {
  return <SectionPlaceholder sectionId="costs" />;
}
