import type { SectionProps } from '../../core/frame/frame-types';
import { SettingsPage } from './settings-page';

export default function SettingsSection({ health, onTokenChanged }: SectionProps) {
  return <SettingsPage health={health} onTokenChanged={onTokenChanged} />;
}
