/*
 * Stores chat messages and keeps each conversation's derived columns in step with them: message
 * count, preview, last message time and context estimate. begin_turn records the user's message
 * (or, when regenerating, picks the latest one) and the turn's settings. store_reply adds the
 * assistant's answer, apply_summary records a compaction, and clear and remove_conversation
 * delete. Each of these runs inside a Transaction and commits only after its last read.
 * begin_turn, store_reply and apply_summary call refresh_counters before committing, so the
 * derived columns match the rows they describe.
 */
#include "sections/chat/chat_messages.hpp"

#include "core/clock.hpp"
#include "core/utf8.hpp"
#include "llm/token_cost.hpp"
#include "sections/chat/chat_locale.hpp"

namespace quorvell::engine {

namespace {

// A preview is at most 120 characters. An automatic title is at most 32.
constexpr std::size_t kPreviewCharacters = 120;
constexpr std::size_t kAutoTitleCharacters = 32;

std::string text_or_empty(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : ""; }

// The first non-blank line of `text`, cut to the preview's length.
std::string preview_line(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = trim_blanks(text.substr(start, end - start));
    if (!line.empty()) return utf8_prefix(line, kPreviewCharacters);
    start = end + 1;
  }
  return "";
}

// The message text with runs of blanks and line breaks made one space, for a title.
std::string one_line(const std::string& text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      blank = true;
      continue;
    }
    if (blank && !line.empty()) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

// True for the title a new conversation gets, alone or after a bot's name and " · ".
bool is_placeholder_title(const std::string& title) {
  for (auto locale : {UiLocale::zh_cn, UiLocale::zh_tw, UiLocale::en_us}) {
    const std::string& placeholder = new_chat_title().in(locale);
    if (title == placeholder || title.ends_with(" · " + placeholder)) return true;
  }
  return false;
}

// tokens_estimated is stored as an integer 0 or 1 and returned to the page as a boolean.
nlohmann::json message_from_row(const Row& row) {
  nlohmann::json message = row;
  message["tokens_estimated"] = row["tokens_estimated"].get<std::int64_t>() != 0;
  return message;
}

ApiError unknown_conversation() { return not_found({"未找到该对话。", "Conversation not found."}); }

}  // namespace

// Message ids are compared as strings. This matches list's ORDER BY id, so id order is treated as
// message order. With no mark, every message counts as uncompacted.
std::vector<nlohmann::json> uncompacted(const std::vector<nlohmann::json>& messages, const nlohmann::json& conversation) {
  const std::string until = text_or_empty(conversation.value("summary_until_msg_id", nlohmann::json()));
  std::vector<nlohmann::json> after;
  for (const auto& message : messages) {
    if (until.empty() || message["id"].get<std::string>() > until) after.push_back(message);
  }
  return after;
}

// Example: a prompt of 50 estimated tokens, a summary of 300 and two open messages of 20 each give
// 390. Folded messages count only through the summary.
std::int64_t context_tokens(const nlohmann::json& conversation, const std::vector<nlohmann::json>& messages) {
  std::int64_t tokens = llm::estimate_tokens(text_or_empty(conversation.value("system_prompt", nlohmann::json()))) +
                        llm::estimate_tokens(text_or_empty(conversation.value("context_summary", nlohmann::json())));
  for (const auto& message : uncompacted(messages, conversation)) {
    tokens += llm::estimate_tokens(message["content"].get<std::string>());
  }
  return tokens;
}

std::expected<std::vector<nlohmann::json>, std::string> ChatMessages::list(const std::string& conversation_id) const {
  auto rows = db_.query("SELECT * FROM chat_messages WHERE conversation_id = ? ORDER BY id", {conversation_id});
  if (!rows) return std::unexpected(rows.error());
  std::vector<nlohmann::json> messages;
  messages.reserve(rows->size());
  for (const auto& row : *rows) messages.push_back(message_from_row(row));
  return messages;
}

// A conversation that no longer exists is not an error: nothing is updated. With no messages, the
// preview and last time become NULL.
std::expected<void, std::string> ChatMessages::refresh_counters(const std::string& conversation_id) {
  auto conversation = conversations_.get(conversation_id);
  if (!conversation) return std::unexpected(conversation.error());
  if (!*conversation) return {};
  auto messages = list(conversation_id);
  if (!messages) return std::unexpected(messages.error());
  nlohmann::json preview = nullptr;
  nlohmann::json latest = nullptr;
  if (!messages->empty()) {
    // The preview and time come from the last message by id, whatever its role.
    preview = preview_line(messages->back()["content"].get<std::string>());
    latest = messages->back()["created_at"];
  }
  auto updated = db_.execute(
      "UPDATE chat_conversations SET message_count = ?, last_message_preview = ?, last_message_at = ?, "
      "estimated_context_tokens = ? WHERE id = ?",
      {static_cast<std::int64_t>(messages->size()), preview, latest, context_tokens(**conversation, *messages),
       conversation_id});
  if (!updated) return std::unexpected(updated.error());
  return {};
}

// All reads and writes share one transaction. Any early return leaves it uncommitted.
std::expected<TurnBegun, ApiError> ChatMessages::begin_turn(const std::string& conversation_id, const TurnStart& turn) {
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  auto conversation = conversations_.get(conversation_id);
  if (!conversation) return std::unexpected(internal_error(conversation.error()));
  if (!*conversation) return std::unexpected(unknown_conversation());

  nlohmann::json user_message;
  // Regenerating adds no user message. It reuses the latest user message by id, whose id
  // store_reply later uses to replace the answers after it.
  if (turn.regenerate) {
    auto rows = db_.query(
        "SELECT * FROM chat_messages WHERE conversation_id = ? AND role = 'user' ORDER BY id DESC LIMIT 1",
        {conversation_id});
    if (!rows) return std::unexpected(internal_error(rows.error()));
    if (rows->empty()) {
      return std::unexpected(ApiError{409, {"该对话还没有可重新生成的用户消息。",
                                            "This conversation has no user message to regenerate."}});
    }
    user_message = message_from_row(rows->front());
  } else {
    const std::string id = ids_.next();
    const std::string now = now_iso();
    auto inserted = db_.execute(
        "INSERT INTO chat_messages (id, conversation_id, role, content, created_at) VALUES (?, ?, 'user', ?, ?)",
        {id, conversation_id, turn.content, now});
    if (!inserted) return std::unexpected(internal_error(inserted.error()));
    // The row is read back so the returned message carries the stored defaults, such as the zero
    // token counts.
    auto rows = db_.query("SELECT * FROM chat_messages WHERE id = ?", {id});
    if (!rows || rows->empty()) return std::unexpected(internal_error(rows ? "the message vanished" : rows.error()));
    user_message = message_from_row(rows->front());
  }

  // updated_at is always set. Each optional setting is appended only when the turn carries it, so
  // unsent settings keep their stored values.
  std::string assignments = "updated_at = ?";
  Params params{now_iso()};
  auto set = [&](const char* column, nlohmann::json value) {
    assignments += std::string(", ") + column + " = ?";
    params.push_back(std::move(value));
  };
  const auto count = (**conversation)["message_count"];
  // The title is set automatically only on the first message of a conversation that still has its
  // placeholder title, and never on a regeneration. Example: "  Plan a\n  trip" becomes "Plan a
  // trip", cut to 32 characters.
  if (!turn.regenerate && (count.is_null() || count.get<std::int64_t>() == 0) &&
      is_placeholder_title((**conversation)["title"].get<std::string>())) {
    set("title", utf8_prefix(one_line(turn.content), kAutoTitleCharacters));
  }
  if (turn.provider_id) set("provider_id", *turn.provider_id);
  if (turn.model) set("model", *turn.model);
  if (turn.system_prompt) set("system_prompt", *turn.system_prompt);
  if (turn.temperature) set("temperature", *turn.temperature);
  params.emplace_back(conversation_id);
  auto updated = db_.execute("UPDATE chat_conversations SET " + assignments + " WHERE id = ?", params);
  if (!updated) return std::unexpected(internal_error(updated.error()));
  // Counters are refreshed after the insert, so message_count and the estimate include the new
  // user message.
  if (auto refreshed = refresh_counters(conversation_id); !refreshed) {
    return std::unexpected(internal_error(refreshed.error()));
  }
  // The conversation is read again so the caller sees the new title, settings and counters.
  auto stored = conversations_.get(conversation_id);
  if (!stored || !*stored) return std::unexpected(internal_error(stored ? "the conversation vanished" : stored.error()));
  if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
  return TurnBegun{std::move(**stored), std::move(user_message)};
}

std::expected<std::optional<nlohmann::json>, std::string> ChatMessages::store_reply(const std::string& conversation_id,
                                                                                    const std::string& user_message_id,
                                                                                    const ReplyToStore& reply,
                                                                                    bool replace) {
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(transaction.begun().error());
  auto conversation = conversations_.get(conversation_id);
  if (!conversation) return std::unexpected(conversation.error());
  // A conversation deleted while the reply was being produced yields no message rather than an
  // error.
  if (!*conversation) return std::nullopt;
  // With replace, every assistant message after the given user message is deleted first. A
  // regenerated answer therefore takes the place of the earlier ones.
  if (replace) {
    auto removed = db_.execute(
        "DELETE FROM chat_messages WHERE conversation_id = ? AND role = 'assistant' AND id > ?",
        {conversation_id, user_message_id});
    if (!removed) return std::unexpected(removed.error());
  }
  const std::string id = ids_.next();
  auto inserted = db_.execute(
      "INSERT INTO chat_messages (id, conversation_id, role, content, reasoning_content, provider_id, "
      "provider_name, model, prompt_tokens, completion_tokens, tokens_estimated, latency_ms, finish_reason, "
      "created_at) VALUES (?, ?, 'assistant', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, conversation_id, reply.content,
       reply.reasoning.empty() ? nlohmann::json(nullptr) : nlohmann::json(reply.reasoning),
       reply.provider_id, reply.provider_name, reply.model, reply.prompt_tokens, reply.completion_tokens,
       reply.tokens_estimated ? 1 : 0, reply.latency_ms, reply.finish_reason, now_iso()});
  if (!inserted) return std::unexpected(inserted.error());
  if (auto refreshed = refresh_counters(conversation_id); !refreshed) return std::unexpected(refreshed.error());
  auto rows = db_.query("SELECT * FROM chat_messages WHERE id = ?", {id});
  if (!rows) return std::unexpected(rows.error());
  if (auto committed = transaction.commit(); !committed) return std::unexpected(committed.error());
  return message_from_row(rows->front());
}

// Writing the mark and summary and then refreshing recomputes estimated_context_tokens from the
// new summary and only the messages after the mark.
std::expected<nlohmann::json, std::string> ChatMessages::apply_summary(const std::string& conversation_id,
                                                                       const ContextSummary& summary) {
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(transaction.begun().error());
  auto updated = db_.execute(
      "UPDATE chat_conversations SET context_summary = ?, summary_until_msg_id = ?, summary_source = ? "
      "WHERE id = ?",
      {summary.text, summary.until_message_id, summary.source, conversation_id});
  if (!updated) return std::unexpected(updated.error());
  if (auto refreshed = refresh_counters(conversation_id); !refreshed) return std::unexpected(refreshed.error());
  auto stored = conversations_.get(conversation_id);
  if (!stored) return std::unexpected(stored.error());
  if (!*stored) return std::unexpected("the conversation is gone");
  if (auto committed = transaction.commit(); !committed) return std::unexpected(committed.error());
  return **stored;
}

// The update also serves as the existence check: when no row matched, it returns false and no
// messages are touched. Provider, model, prompt and title are kept.
std::expected<bool, std::string> ChatMessages::clear(const std::string& conversation_id) {
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(transaction.begun().error());
  auto updated = db_.execute(
      "UPDATE chat_conversations SET message_count = 0, last_message_preview = NULL, context_summary = NULL, "
      "summary_until_msg_id = NULL, summary_source = NULL, estimated_context_tokens = 0, updated_at = ? "
      "WHERE id = ?",
      {now_iso(), conversation_id});
  if (!updated) return std::unexpected(updated.error());
  if (*updated == 0) return false;
  auto removed = db_.execute("DELETE FROM chat_messages WHERE conversation_id = ?", {conversation_id});
  if (!removed) return std::unexpected(removed.error());
  if (auto committed = transaction.commit(); !committed) return std::unexpected(committed.error());
  return true;
}

// The conversation row is deleted first. When no row matched, it returns false and leaves
// chat_messages alone; otherwise the messages go in the same transaction.
std::expected<bool, std::string> ChatMessages::remove_conversation(const std::string& conversation_id) {
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(transaction.begun().error());
  auto removed = db_.execute("DELETE FROM chat_conversations WHERE id = ?", {conversation_id});
  if (!removed) return std::unexpected(removed.error());
  if (*removed == 0) return false;
  auto messages = db_.execute("DELETE FROM chat_messages WHERE conversation_id = ?", {conversation_id});
  if (!messages) return std::unexpected(messages.error());
  if (auto committed = transaction.commit(); !committed) return std::unexpected(committed.error());
  return true;
}

}  // namespace quorvell::engine
