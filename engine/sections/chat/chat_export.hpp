#pragma once

#include <expected>
#include <string>

#include "api/api_types.hpp"

namespace quorvell::engine {

struct ChatSection;
class VaultWriter;

// Writes the conversation as a new note "Chats/<date> <title>.md" below the vault's managed
// folder: front matter, the title, the system prompt as a quote and each message under a
// heading naming its role (in the page's language), model and time; never the reasoning. Never
// replaces a note. Answers {rel_path}; 409 without a usable vault, 400 without messages, 404
// for an unknown conversation.
[[nodiscard]] ApiResult export_chat_note(ChatSection& chat, VaultWriter& vault, const std::string& conversation_id);

}  // namespace quorvell::engine
