// What the user is told when the quick-capture key cannot be used: the notification shown once
// per start, and the tray item's text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/notifier.h"

namespace quorvell::shortcuts {

enum class Language { simplified_chinese, traditional_chinese, english };

// The interface language for a POSIX locale name (LC_ALL, LC_MESSAGES or LANG): English for
// "en…", traditional Chinese for "zh_TW…" and "zh_HK…", else simplified Chinese, which is also
// the page's first language.
[[nodiscard]] Language language_of_locale(std::string_view locale);

// Why the key is missing, as far as the notice tells.
struct KeyTrouble {
  std::string configured;  // the setting as written in desktop_config.json
  bool unreadable = false;  // the setting is no key combination; the default was tried instead
  bool active = false;      // the key finally tried works
  std::string tried_label;  // that key as a person reads it, e.g. "Alt+Space"
};

// The notification titled "Quorvell" saying which key cannot be used and how to choose another
// (the setting in `config_file`) or to bind the toggle command in the desktop's own settings.
[[nodiscard]] platform::Notification key_notice(const KeyTrouble& trouble, Language language,
                                                const std::filesystem::path& config_file);

// The tray's quick-capture item: the usual text while Alt+Space works, else the working key, or
// that none is set when `active_label` is empty.
[[nodiscard]] std::string quick_capture_menu_label(std::string_view active_label);

}  // namespace quorvell::shortcuts
