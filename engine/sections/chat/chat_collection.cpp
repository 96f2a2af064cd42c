/*
 * Describes the chat conversations to the generic collection layer and creates the two chat tables
 * that layer does not know about. chat_conversation_collection fills a Collection value field by
 * field: its route, table, event area, not-found texts, field rules, ordering and allowed
 * operations. ensure_chat_tables creates chat_messages and chat_bot_overrides with statements that
 * can run again without effect.
 */
#include "sections/chat/chat_collection.hpp"

namespace quorvell::engine {

Collection chat_conversation_collection() {
  Collection conversations;
  conversations.route = "chat/conversations";
  conversations.table = "chat_conversations";
  conversations.event_area = "chat";
  conversations.not_found = {"未找到该对话。", "Conversation not found."};
  constexpr auto engine_only = FieldAccess::engine_only;
  // Fields marked engine_only are the ones ChatMessages rewrites on every turn, reply, summary and
  // clear. Temperature must be a number from 0.0 to 2.0, and defaults to 0.7.
  conversations.fields = {
      {.name = "title", .required = true, .nullable = false, .max_length = 200, .trim = true},
      {.name = "provider_id", .max_length = 64},
      {.name = "model", .max_length = 200},
      {.name = "system_prompt", .max_length = kSystemPromptCharacters},
      {.name = "temperature", .type = FieldType::number, .nullable = false, .default_value = 0.7,
       .min_value = 0.0, .max_value = 2.0},
      {.name = "pinned", .type = FieldType::boolean, .nullable = false, .default_value = false},
      {.name = "last_message_preview", .access = engine_only},
      {.name = "message_count", .type = FieldType::integer, .default_value = 0, .access = engine_only},
      {.name = "context_summary", .access = engine_only},
      {.name = "summary_until_msg_id", .access = engine_only},
      {.name = "summary_source", .choices = {"model", "local"}, .access = engine_only},
      {.name = "estimated_context_tokens", .type = FieldType::integer, .default_value = 0, .access = engine_only},
      {.name = "last_message_at", .access = engine_only},
  };
  // The key is an expression: a conversation without messages sorts by its creation.
  conversations.order = {{"COALESCE(last_message_at, created_at)", true}};
  // Create and remove are off here. ChatMessages::remove_conversation deletes a conversation
  // together with its messages in one transaction.
  conversations.operations = {.list = true, .create = false, .read = true, .update = true, .remove = false};
  return conversations;
}

// chat_messages has no foreign key to conversations, so ChatMessages deletes messages itself. The
// (conversation_id, id) index serves its per-conversation reads, which are ordered by id.
std::expected<void, std::string> ensure_chat_tables(Database& db) {
  return db.exec(R"(
    CREATE TABLE IF NOT EXISTS chat_messages (
      id TEXT PRIMARY KEY,
      conversation_id TEXT NOT NULL,
      role TEXT NOT NULL,
      content TEXT NOT NULL,
      reasoning_content TEXT,
      provider_id TEXT,
      provider_name TEXT,
      model TEXT,
      prompt_tokens INTEGER NOT NULL DEFAULT 0,
      completion_tokens INTEGER NOT NULL DEFAULT 0,
      tokens_estimated INTEGER NOT NULL DEFAULT 0,
      latency_ms INTEGER,
      finish_reason TEXT,
      created_at TEXT NOT NULL);
    CREATE INDEX IF NOT EXISTS chat_messages_by_conversation ON chat_messages (conversation_id, id);
    CREATE TABLE IF NOT EXISTS chat_bot_overrides (
      bot_key TEXT PRIMARY KEY,
      name TEXT NOT NULL,
      description TEXT NOT NULL,
      system_prompt TEXT NOT NULL,
      temperature REAL NOT NULL,
      starter_prompts TEXT NOT NULL,
      updated_at TEXT NOT NULL);
  )");
}

}  // namespace quorvell::engine
