#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "core/record_id.hpp"
#include "storage/collection_store.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// What a turn asks for: the user's text and the conversation settings it was sent with (only
// those sent are saved on the conversation).
struct TurnStart {
  std::string content;
  bool regenerate = false;
  std::optional<nlohmann::json> provider_id;
  std::optional<nlohmann::json> model;
  std::optional<nlohmann::json> system_prompt;
  std::optional<double> temperature;
};

// The conversation after a turn's first step and the user message the turn answers.
struct TurnBegun {
  nlohmann::json conversation;
  nlohmann::json user_message;
};

// An answer to store.
struct ReplyToStore {
  std::string content;
  std::string reasoning;
  std::string provider_id;
  std::string provider_name;
  std::string model;
  std::int64_t prompt_tokens = 0;
  std::int64_t completion_tokens = 0;
  bool tokens_estimated = false;
  std::int64_t latency_ms = 0;
  // "stop", "length", "stopped" or "error".
  std::string finish_reason = "stop";
};

// A summary that replaces the older messages in what the model is sent.
struct ContextSummary {
  std::string text;
  std::string until_message_id;
  // "model" or "local".
  std::string source;
};

// The messages of chat conversations (`chat_messages`), oldest first, and the conversation
// fields that follow them (count, preview, latest time, context estimate), which change in the
// same transaction as the messages.
class ChatMessages {
 public:
  ChatMessages(Database& db, RecordIdGenerator& ids, CollectionStore& conversations)
      : db_(db), ids_(ids), conversations_(conversations) {}

  // The conversation's messages, oldest first, compacted ones included.
  [[nodiscard]] std::expected<std::vector<nlohmann::json>, std::string> list(const std::string& conversation_id) const;

  // Stores the user message (a regeneration reuses the last one), retitles a new
  // conversation after it and saves the turn's settings. 404 for an unknown conversation, 409
  // for a regeneration without a user message.
  [[nodiscard]] std::expected<TurnBegun, ApiError> begin_turn(const std::string& conversation_id,
                                                             const TurnStart& turn);

  // Stores the answer to `user_message_id`; with `replace`, the earlier answers to it go. The
  // stored message, or nullopt when the conversation is gone meanwhile.
  [[nodiscard]] std::expected<std::optional<nlohmann::json>, std::string> store_reply(
      const std::string& conversation_id, const std::string& user_message_id, const ReplyToStore& reply,
      bool replace);

  // Folds the messages up to the summary's message into it.
  [[nodiscard]] std::expected<nlohmann::json, std::string> apply_summary(const std::string& conversation_id,
                                                                         const ContextSummary& summary);

  // Deletes the messages and zeroes the counters and the summary; false for an unknown id.
  [[nodiscard]] std::expected<bool, std::string> clear(const std::string& conversation_id);
  // Deletes the conversation with its messages; false for an unknown id.
  [[nodiscard]] std::expected<bool, std::string> remove_conversation(const std::string& conversation_id);

 private:
  [[nodiscard]] std::expected<void, std::string> refresh_counters(const std::string& conversation_id);

  Database& db_;
  RecordIdGenerator& ids_;
  CollectionStore& conversations_;
};

// The messages after the summary's message (all without a summary), oldest first.
[[nodiscard]] std::vector<nlohmann::json> uncompacted(const std::vector<nlohmann::json>& messages,
                                                      const nlohmann::json& conversation);

// The context estimate of a conversation: its system prompt, summary and uncompacted messages.
[[nodiscard]] std::int64_t context_tokens(const nlohmann::json& conversation,
                                          const std::vector<nlohmann::json>& messages);

}  // namespace quorvell::engine
