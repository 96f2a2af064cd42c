import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function InvestingSection() {
  return <SectionPlaceholder sectionId="investing" />;
}
