import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function ChatSection() {
  return <SectionPlaceholder sectionId="chat" />;
}
