/*
 * Compacts a conversation by folding its older uncompacted messages into the rolling summary kept
 * on the conversation row. compact reads the conversation and its messages and picks those after
 * summary_until_msg_id. It then asks the gateway for a summary of all but the last `keep` of them,
 * and falls back to local_digest when that call fails or returns blanks.
 * ChatMessages::apply_summary then stores the text, the mark and the source, and recomputes the
 * context estimate. CompactionResult carries the outcome, and answer() turns it into the page's
 * JSON.
 */
#include "sections/chat/chat_compaction.hpp"

#include "core/utf8.hpp"
#include "llm/model_gateway.hpp"
#include "sections/chat/chat_section.hpp"

namespace quorvell::engine {

namespace {

// Caps: 160 characters per digest line, 6,000 characters per digest, 1,200 output tokens per model
// summary, and two minutes for the whole model call.
constexpr std::size_t kDigestLine = 160;
constexpr std::size_t kDigestCharacters = 6000;
constexpr int kSummaryTokens = 1200;
constexpr auto kSummaryLimit = std::chrono::minutes(2);

// Null, missing or non-string values become "". Absent summaries and titles therefore need no
// special case.
std::string text_of(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : ""; }

// The last `characters` characters of `text`.
std::string utf8_suffix(const std::string& text, std::size_t characters) {
  // Counts characters, not bytes, so a multi-byte character is never split. Example: for a
  // 10-character text and characters = 4, the cut starts at the byte offset of character 6.
  const std::size_t count = character_count(text);
  return count <= characters ? text : text.substr(utf8_offset(text, count - characters));
}

// The earlier summary goes into the prompt because the model's answer replaces context_summary
// outright. Facts already summarised would be lost if the model saw only the new messages.
std::string transcript(const std::string& earlier_summary, const std::vector<nlohmann::json>& messages) {
  std::string text;
  if (!earlier_summary.empty()) text += "Summary so far:\n" + earlier_summary + "\n\n";
  text += "Conversation to fold in:\n";
  for (const auto& message : messages) {
    // Role and content must be strings. get<std::string> throws on anything else.
    text += message["role"].get<std::string>() + ": " + message["content"].get<std::string>() + "\n\n";
  }
  return text;
}

// The model's summary, or none when no model could write one.
std::optional<std::string> model_summary(ChatSection& chat, const nlohmann::json& conversation,
                                         const std::vector<nlohmann::json>& folded, std::stop_token cancel) {
  const std::string instruction =
      "Summarise the conversation below for the assistant that continues it. Keep facts, figures, names, "
      "decisions, the user's preferences and open questions; drop pleasantries. Write in the language of the "
      "conversation, as compact notes.";
  llm::GatewayRequest request{
      .feature = llm::Feature::chat_compact,
      .messages = {llm::ChatMessage{.role = llm::Role::system, .parts = {llm::TextPart{instruction}}},
                   llm::ChatMessage{.role = llm::Role::user,
                                    .parts = {llm::TextPart{transcript(text_of(conversation["context_summary"]), folded)}}}},
      .temperature = 0.2,
      .max_output_tokens = kSummaryTokens,
      .source_title = text_of(conversation["title"]),
      .conversation_id = conversation["id"].get<std::string>(),
      .cancel = std::move(cancel),
      .total_limit = kSummaryLimit};
  llm::GatewayObserver quiet;
  auto result = chat.gateway->call(request, quiet);
  // A reply that is empty after trimming counts as a failure, just like a failed call. Either way
  // compact writes a local digest instead.
  std::string summary = trim_blanks(result.text);
  if (!result.ok || summary.empty()) return std::nullopt;
  return summary;
}

}  // namespace

// The estimate and summary fields are read from the conversation as stored after compaction. With
// compacted = false, this is the unchanged conversation.
nlohmann::json CompactionResult::answer() const {
  return {{"compacted", compacted},
          {"compacted_messages", compacted_messages},
          {"kept_recent_messages", kept_recent_messages},
          {"estimated_context_tokens", conversation["estimated_context_tokens"]},
          {"context_summary", conversation["context_summary"]},
          {"summary_until_msg_id", conversation["summary_until_msg_id"]}};
}

// Because each digest starts from the earlier summary, repeated compactions pile up. The final
// suffix cut then drops the oldest text first, whether it came from a model or a digest.
std::string local_digest(const std::string& earlier_summary, const std::vector<nlohmann::json>& messages) {
  std::string digest = earlier_summary;
  for (const auto& message : messages) {
    // Each message becomes exactly one line: it is trimmed, cut to 160 characters, and then has
    // its line breaks turned into spaces.
    std::string line = utf8_prefix(trim_blanks(message["content"].get<std::string>()), kDigestLine);
    for (char& c : line) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    // No newline goes before the first line when there is no earlier summary.
    if (!digest.empty()) digest += "\n";
    digest += message["role"].get<std::string>() + ": " + line;
  }
  return utf8_suffix(digest, kDigestCharacters);
}

std::expected<CompactionResult, std::string> compact(ChatSection& chat, const std::string& conversation_id,
                                                     std::size_t keep, std::stop_token cancel) {
  auto conversation = chat.conversations.get(conversation_id);
  if (!conversation) return std::unexpected(conversation.error());
  if (!*conversation) return std::unexpected("the conversation is gone");
  auto messages = chat.messages.list(conversation_id);
  if (!messages) return std::unexpected(messages.error());
  auto open = uncompacted(*messages, **conversation);
  // Example: with 5 uncompacted messages and keep = 6, nothing is folded, and the result reports
  // kept_recent_messages = 5.
  if (open.size() <= keep) {
    return CompactionResult{.compacted = false, .kept_recent_messages = open.size(), .conversation = std::move(**conversation)};
  }
  // Example: with 10 uncompacted messages and keep = 6, the first 4 are folded and the last 6 stay
  // verbatim. folded is never empty here, because open.size() > keep.
  const std::vector<nlohmann::json> folded(open.begin(), open.end() - static_cast<std::ptrdiff_t>(keep));
  // The mark is the id of the last folded message. uncompacted later treats every message with a
  // greater id as still open.
  ContextSummary summary{.text = "", .until_message_id = folded.back()["id"].get<std::string>(), .source = "model"};
  if (auto written = model_summary(chat, **conversation, folded, std::move(cancel))) {
    summary.text = std::move(*written);
  } else {
    summary.text = local_digest(text_of((**conversation)["context_summary"]), folded);
    summary.source = "local";
  }
  // apply_summary also refreshes the counters, so estimated_context_tokens drops to match the new
  // summary and mark.
  auto updated = chat.messages.apply_summary(conversation_id, summary);
  if (!updated) return std::unexpected(updated.error());
  return CompactionResult{.compacted = true,
                          .compacted_messages = folded.size(),
                          .kept_recent_messages = keep,
                          .conversation = std::move(*updated)};
}

}  // namespace quorvell::engine
