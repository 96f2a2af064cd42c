import type { ReactNode } from 'react';
import type { SectionId } from '../sections/section-ids';
import type { AgentBadgeCounts, HealthRecord, InspectItem } from './frame-types';

/** What both layouts need from the frame; `children` is the section content. */
export interface LayoutProps {
  active: SectionId;
  onSelect: (id: SectionId) => void;
  health: HealthRecord | null;
  connected: boolean;
  badge: AgentBadgeCounts;
  inspectItem: InspectItem | null;
  onOpenPalette: () => void;
  children: ReactNode;
}
