/*
 * Picks an inbox item's title from its trimmed summary, else from the first line of its text, cut
 * to 200 characters.
 */
#include "registries/inbox_title.hpp"

#include "core/utf8.hpp"

namespace quorvell::engine {

namespace {

constexpr std::size_t kTitleCharacters = 200;

}  // namespace

std::string inbox_item_title(const nlohmann::json& item) {
  const std::string text = item["raw_content"];
  const std::string summary =
      item["ai_summary"].is_string() ? trim_blanks(item["ai_summary"].get<std::string>()) : "";
  // Text without a newline is taken whole, since find gives npos.
  const std::string first_line = trim_blanks(text.substr(0, text.find('\n')));
  return utf8_prefix(summary.empty() ? first_line : summary, kTitleCharacters);
}

}  // namespace quorvell::engine
