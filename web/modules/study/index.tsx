import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function StudySection() {
  return <SectionPlaceholder sectionId="study" />;
}
