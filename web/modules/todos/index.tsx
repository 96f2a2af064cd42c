import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function TodosSection() {
  return <SectionPlaceholder sectionId="todos" />;
}
