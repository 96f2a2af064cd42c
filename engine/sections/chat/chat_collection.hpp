#pragma once

#include <expected>
#include <string>

#include "api/collection.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// Longest system prompt of a conversation, in characters.
inline constexpr std::size_t kSystemPromptCharacters = 32000;

// The chat conversations (`chat/conversations`, area "chat"): what the user sets (title,
// model, prompt, temperature, pinned) and what the engine keeps up to date as messages come
// and go (preview, counts, the rolling summary, the context estimate). Pinned first, then the
// latest message (a conversation without one by its creation), so renaming never reorders.
[[nodiscard]] Collection chat_conversation_collection();

// Creates the messages and bot-override tables when missing.
[[nodiscard]] std::expected<void, std::string> ensure_chat_tables(Database& db);

}  // namespace quorvell::engine
