import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function ObsidianSection() {
  return <SectionPlaceholder sectionId="obsidian" />;
}
