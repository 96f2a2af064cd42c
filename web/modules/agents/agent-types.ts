// The engine's agent records, as far as this section reads them.

export type AgentCommandKind = 'install' | 'auth' | 'check';

export interface AgentPrerequisite {
  name: string;
  installed: boolean;
  detail?: string;
}

export interface AgentProvider {
  provider: string;
  display_name: string;
  available: boolean;
  version?: string | null;
  binary_path?: string | null;
  docs_url?: string | null;
  missing_items?: string[];
  prerequisites?: AgentPrerequisite[];
  install_command?: string | null;
  auth_command?: string | null;
  check_command?: string | null;
  setup_steps?: string[];
  notes?: string | null;
}

export type AgentStatus = 'idle' | 'running' | 'waiting_approval' | 'done' | 'failed';

export interface PendingApproval {
  prompt: string;
  risk_flags: string[];
}

export interface AgentSession {
  id: string;
  title: string;
  provider: string;
  status: AgentStatus | string;
  workspace_path: string;
  pending_approval?: PendingApproval | null;
}

export interface AgentLogEntry {
  id: string | number;
  event_type: string;
  created_at: string;
  summary?: string | null;
  detail?: { reply?: unknown; tail?: unknown } | null;
}

export interface AgentDiff {
  is_git_repo: boolean;
  branch?: string | null;
  changed_files: string[];
  unified_diff: string;
}
