/*
 * Picks texts in the page's language, which is read from the settings' ui_locale value.
 */
#include "sections/chat/chat_locale.hpp"

#include "sections/settings.hpp"

namespace quorvell::engine {

// zh_cn breaks out of the switch, so it, and any value outside the enum, gets the Simplified
// Chinese text.
const std::string& UiText::in(UiLocale locale) const {
  switch (locale) {
    case UiLocale::zh_tw:
      return zh_tw;
    case UiLocale::en_us:
      return en_us;
    case UiLocale::zh_cn:
      break;
  }
  return zh_cn;
}

// A missing key reads as "zh-CN". Any value other than "en-US" or "zh-TW" also means Simplified
// Chinese.
UiLocale ui_locale(Database& db) {
  auto settings = load_settings(db);
  if (!settings) return UiLocale::zh_cn;
  const std::string locale = settings->value("ui_locale", "zh-CN");
  if (locale == "en-US") return UiLocale::en_us;
  if (locale == "zh-TW") return UiLocale::zh_tw;
  return UiLocale::zh_cn;
}

const UiText& new_chat_title() {
  static const UiText title{"新对话", "新對話", "New Chat"};
  return title;
}

}  // namespace quorvell::engine
