#pragma once

#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <stop_token>
#include <string>
#include <vector>

namespace quorvell::engine {

struct ChatSection;

// Messages kept verbatim by a compaction asked for by hand, and by one before a turn.
inline constexpr std::size_t kKeptByHand = 6;
inline constexpr std::size_t kKeptAutomatically = 8;
// Above this context estimate (and kKeptAutomatically uncompacted messages) a turn compacts first.
inline constexpr std::int64_t kAutoCompactTokens = 16000;

// What a compaction did: the page's compaction result plus the conversation after it.
struct CompactionResult {
  bool compacted = false;
  std::size_t compacted_messages = 0;
  std::size_t kept_recent_messages = 0;
  nlohmann::json conversation;

  [[nodiscard]] nlohmann::json answer() const;
};

// Folds every uncompacted message but the last `keep` into the conversation's rolling summary,
// written by the model of feature "chat_compact", or, with no usable model, the route off or a
// failed call, as a local digest. Nothing changes when at most `keep` are uncompacted.
[[nodiscard]] std::expected<CompactionResult, std::string> compact(ChatSection& chat, const std::string& conversation_id,
                                                                   std::size_t keep, std::stop_token cancel);

// The local digest: the earlier summary, then role and first 160 characters of each message,
// of which the last 6,000 characters are kept.
[[nodiscard]] std::string local_digest(const std::string& earlier_summary, const std::vector<nlohmann::json>& messages);

}  // namespace quorvell::engine
