/** The agents a new session may use, in the selector's order; the first is the initial choice. */
export const AGENT_CHOICES = [
  { id: 'antigravity', label: 'Antigravity' },
  { id: 'codex', label: 'Codex CLI' },
  { id: 'codebuddy', label: 'CodeBuddy' },
  { id: 'opencode', label: 'OpenCode' },
] as const;

export const INITIAL_AGENT = AGENT_CHOICES[0].id;

/** Statuses during which a run can be stopped: a tool at work or an instruction held for review. */
export const STOPPABLE_STATUSES: readonly string[] = ['running', 'waiting_approval'];

/** How long a copy button reads "Copied" after a successful copy. */
export const COPIED_FEEDBACK_MS = 1800;
