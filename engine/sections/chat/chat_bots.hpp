#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "sections/chat/chat_locale.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// The role bots: three presets written in the page's three languages, each of which the user
// may rewrite (kept in `chat_bot_overrides`, whatever the language) and reset.
class ChatBots {
 public:
  explicit ChatBots(Database& db) : db_(db) {}

  // Every bot as the page reads it, presets in `locale` unless rewritten.
  [[nodiscard]] std::expected<std::vector<nlohmann::json>, std::string> list(UiLocale locale) const;
  // Rewrites the bot with the fields of `body` (name, description, system_prompt, temperature,
  // starter_prompts); fields not sent keep their value. 404 for an unknown key, 400 naming a
  // bad field.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> update(const std::string& key, const nlohmann::json& body,
                                                              UiLocale locale);
  // Forgets the user's rewrite; 404 for an unknown key.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> reset(const std::string& key, UiLocale locale);

 private:
  [[nodiscard]] std::expected<std::optional<nlohmann::json>, ApiError> bot(const std::string& key,
                                                                          UiLocale locale) const;

  Database& db_;
};

}  // namespace quorvell::engine
