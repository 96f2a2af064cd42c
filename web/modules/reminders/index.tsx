import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function RemindersSection() {
  return <SectionPlaceholder sectionId="reminders" />;
}
