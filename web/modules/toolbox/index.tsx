import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function ToolboxSection() {
  return <SectionPlaceholder sectionId="toolbox" />;
}
