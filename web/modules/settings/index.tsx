import { SectionPlaceholder } from '../../core/sections/section-placeholder';

export default function SettingsSection() {
  return <SectionPlaceholder sectionId="settings" />;
}
