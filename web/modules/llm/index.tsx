import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function LlmSection() {
  return <SectionPlaceholder sectionId="llm" />;
}
