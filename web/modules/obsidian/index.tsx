import type { SectionProps } from '../../core/frame/frame-types';
import { NotesPage } from './notes-page';

export default function ObsidianSection({ refreshSignal, selectedDocId, health, onNavigate }: SectionProps) {
  return <NotesPage refreshSignal={refreshSignal} selectedDocId={selectedDocId} health={health} onNavigate={onNavigate} />;
}
