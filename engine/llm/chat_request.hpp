#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quorvell::engine::llm {

enum class Role { system, user, assistant };

struct TextPart {
  std::string text;
};

// An image sent inline: its media type ("image/png") and its bytes in base64.
struct ImagePart {
  std::string media_type;
  std::string base64_data;
};

using ContentPart = std::variant<TextPart, ImagePart>;

struct ChatMessage {
  Role role = Role::user;
  std::vector<ContentPart> parts;
};

// One streamed chat request to one model.
struct ChatRequest {
  std::string model;
  std::vector<ChatMessage> messages;
  std::optional<double> temperature;
  std::optional<int> max_output_tokens;
};

}  // namespace quorvell::engine::llm
