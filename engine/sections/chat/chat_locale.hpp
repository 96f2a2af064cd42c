#pragma once

#include <string>

#include "storage/database.hpp"

namespace quorvell::engine {

// The page's language as the settings name it; what the engine writes for the user (titles,
// bots, notes) follows it.
enum class UiLocale { zh_cn, zh_tw, en_us };

// A text in the three page languages.
struct UiText {
  std::string zh_cn;
  std::string zh_tw;
  std::string en_us;

  [[nodiscard]] const std::string& in(UiLocale locale) const;
};

// The settings' `ui_locale`; Simplified Chinese when the settings cannot be read.
[[nodiscard]] UiLocale ui_locale(Database& db);

// The title of a new conversation (`chat.newChat`).
[[nodiscard]] const UiText& new_chat_title();

}  // namespace quorvell::engine
