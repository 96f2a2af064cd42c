/** A business project as the engine answers it. */
export interface BizProject {
  id: string;
  title: string;
  stage: string;
  pain_point?: string | null;
  monetization_model?: string | null;
  estimated_cost?: number;
  actual_revenue?: number;
  local_repo_path?: string | null;
  next_action?: string | null;
  obsidian_note_id?: string | null;
}

/** A business contact as the engine answers it. */
export interface BizContact {
  id: string;
  name: string;
  role_or_company?: string | null;
  contact_channel?: string | null;
  next_followup_at?: string | null;
  last_contact_at?: string | null;
  notes_summary?: string | null;
}

/** The stages a project moves through, in board order, with their badge colours. */
export const BUSINESS_STAGES = [
  { id: 'idea', zh: '灵感 Idea', en: 'Idea', badge: 'bg-slate-500/20 text-slate-300' },
  { id: 'research', zh: '调研中 Research', en: 'Research', badge: 'bg-cyan-500/20 text-cyan-300' },
  { id: 'validating', zh: 'MVP 验证', en: 'Validating', badge: 'bg-amber-500/20 text-amber-300' },
  { id: 'active', zh: '立项推进 Active', en: 'Active', badge: 'bg-emerald-500/20 text-emerald-300' },
  { id: 'paused', zh: '暂停', en: 'Paused', badge: 'bg-slate-700/40 text-slate-500' },
  { id: 'archived', zh: '已归档', en: 'Archived', badge: 'bg-slate-950 text-slate-500' },
] as const;

export type BusinessStage = (typeof BUSINESS_STAGES)[number];

/** The stages that have a column on the board; paused and archived projects have none. */
export const BOARD_STAGES = BUSINESS_STAGES.slice(0, 4);

export function stageOf(id: string): BusinessStage | undefined {
  return BUSINESS_STAGES.find((stage) => stage.id === id);
}
