import type { SectionId } from '../sections/section-ids';

/** The engine's health record, as far as the frame and sections read it. */
export interface HealthRecord {
  status?: string;
  version?: string;
  sqlite_status?: string;
  obsidian_watcher_active?: boolean;
  obsidian_doc_count?: number;
  obsidian_app_installed?: boolean;
  obsidian_download_url?: string;
  last_backup_at?: string | null;
}

/** Where a navigation should land inside the target section. */
export interface NavigateTarget {
  docId?: string;
  conversationId?: string;
}

export type Navigate = (id: SectionId, target?: NavigateTarget) => void;

/** What the side inspector shows: a title and a plain-text body. */
export interface InspectItem {
  title: string;
  body: string;
}

/** Every prop the frame can hand a section; each section receives the ones it needs. */
export interface SectionProps {
  refreshSignal?: number;
  onNavigate?: Navigate;
  onSelectInspect?: (item: InspectItem) => void;
  initialConversationId?: string | null;
  selectedDocId?: string | null;
  health?: HealthRecord | null;
  onTokenChanged?: () => void;
}

/** A live-event toast. */
export interface Toast {
  id: number;
  title: string;
  body: string;
}

/** Counts of agent sessions shown on the header badge. */
export interface AgentBadgeCounts {
  running: number;
  waitingApproval: number;
}
