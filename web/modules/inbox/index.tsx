import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function InboxSection() {
  return <SectionPlaceholder sectionId="inbox" />;
}
