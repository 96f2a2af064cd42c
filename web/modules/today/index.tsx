import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function TodaySection() {
  return <SectionPlaceholder sectionId="today" />;
}
