export type InboxStatus = 'pending' | 'processed' | 'archived';
export type InboxFilter = InboxStatus | 'all';

/** An inbox item as the engine answers it, as far as the page reads it. */
export interface InboxItem {
  id: string;
  source: string;
  content_type: string;
  raw_content: string;
  ai_summary?: string | null;
  ai_suggested_type?: string | null;
  status: InboxStatus;
  created_at: string;
  converted_entity_type?: string | null;
  converted_entity_id?: string | null;
}

/** What the editor saves. */
export interface InboxChanges {
  raw_content: string;
  ai_summary: string | null;
  status: InboxStatus;
}
