// The engine's chat records as this section reads them.

export interface ChatProvider {
  id: string;
  name: string;
  is_enabled: boolean;
  is_default: boolean;
  default_model: string;
  models: string[];
}

export interface Conversation {
  id: string;
  title: string;
  provider_id: string | null;
  model: string | null;
  system_prompt: string | null;
  temperature: number | null;
  pinned: boolean;
  last_message_preview?: string | null;
  message_count: number;
  context_summary?: string | null;
  summary_until_msg_id?: string | number | null;
  estimated_context_tokens?: number | null;
}

export interface ChatMessage {
  id: string;
  conversation_id: string;
  role: 'user' | 'assistant';
  content: string;
  reasoning_content: string | null;
  provider_id: string | null;
  provider_name?: string | null;
  model: string | null;
  prompt_tokens: number;
  completion_tokens: number;
  latency_ms: number | null;
  created_at: string;
}

export interface ChatBot {
  id: string;
  name: string;
  description: string;
  system_prompt: string;
  temperature: number;
  starter_prompts: string[];
  icon: string;
}

export interface StreamMeta {
  conversation_id: string;
  conversation_title?: string;
  provider_id: string;
  provider_name: string;
  model: string;
  failover_from?: string | null;
  auto_compacted?: boolean;
  user_message?: ChatMessage | null;
  estimated_context_tokens?: number | null;
  context_summary?: string | null;
}

export interface CompactionResult {
  compacted: boolean;
  compacted_messages: number;
  kept_recent_messages: number;
  estimated_context_tokens: number;
  context_summary: string | null;
  summary_until_msg_id: string | number | null;
}
