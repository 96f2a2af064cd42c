// Key combinations written as GTK accelerator text, such as "<Alt>space" or "<Control><Shift>k",
// the form the quick-capture key takes in desktop_config.json (platform::accelerator_text writes it).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/global_shortcuts.h"

namespace quorvell::shortcuts {

// The combination written in `text`: modifiers in angle brackets (Alt, Control or Ctrl or
// Primary, Shift, Super; any letter case), then one key name of letters, digits and "_".
// Surrounding white space is allowed. Null when the text is anything else.
[[nodiscard]] std::optional<platform::Shortcut> parse_accelerator(std::string_view text);

// How the combination reads to a person: "Ctrl+Shift+Alt+Super+" then the key with its first
// letter capitalised, e.g. "Ctrl+Alt+K" or "Alt+Space".
[[nodiscard]] std::string key_label(const platform::Shortcut& shortcut);

}  // namespace quorvell::shortcuts
