import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function SoftwareSection() {
  return <SectionPlaceholder sectionId="software" />;
}
