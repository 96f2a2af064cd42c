import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function AgentsSection() {
  return <SectionPlaceholder sectionId="agents" />;
}
