/*
 * Reads GTK-style accelerator text into a Shortcut and turns a Shortcut back into a label a person
 * reads. parse_accelerator trims the text, removes each <Modifier> prefix through add_modifier,
 * and then requires the rest to be one key name of letters, digits or underscores. key_label
 * writes the set modifiers in a fixed order before the key.
 */
#include "shortcuts/accelerator.h"

#include <algorithm>
#include <cctype>

namespace quorvell::shortcuts {
namespace {

std::string lower(std::string_view text) {
  std::string lowered(text);
  std::ranges::transform(lowered, lowered.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// Sets the modifier named `name` on `shortcut`; false for a name that is none.
bool add_modifier(platform::Shortcut& shortcut, std::string_view name) {
  const std::string modifier = lower(name);
  // The match ignores letter case; Control, Ctrl and Primary all set control. A repeated modifier
  // only sets the same flag again.
  bool* flag = modifier == "alt"                                                      ? &shortcut.alt
               : modifier == "control" || modifier == "ctrl" || modifier == "primary" ? &shortcut.control
               : modifier == "shift"                                                  ? &shortcut.shift
               : modifier == "super"                                                  ? &shortcut.super
                                                                                      : nullptr;
  if (flag == nullptr) return false;
  *flag = true;
  return true;
}

bool is_key_name(std::string_view name) {
  // Punctuation such as "+" or "-" is rejected, while names such as "space" or "F1" pass.
  return !name.empty() && std::ranges::all_of(name, [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '_';
  });
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<platform::Shortcut> parse_accelerator(std::string_view text) {
  text = trimmed(text);
  platform::Shortcut shortcut;
  while (text.starts_with('<')) {
    const auto end = text.find('>');
    // An unclosed bracket or an unknown name rejects the whole text. E.g. "<Alt>space" takes "Alt"
    // and leaves "space", but "<Alt> space" leaves " space", which is not a key name.
    if (end == std::string_view::npos || !add_modifier(shortcut, text.substr(1, end - 1))) {
      return std::nullopt;
    }
    text.remove_prefix(end + 1);
  }
  if (!is_key_name(text)) return std::nullopt;
  // Single letters are written in lower case, as X names the unshifted key.
  shortcut.key = text.size() == 1 ? lower(text) : std::string(text);
  return shortcut;
}

std::string key_label(const platform::Shortcut& shortcut) {
  std::string label;
  if (shortcut.control) label += "Ctrl+";
  if (shortcut.shift) label += "Shift+";
  if (shortcut.alt) label += "Alt+";
  if (shortcut.super) label += "Super+";
  std::string key = shortcut.key;
  // Only the first character is capitalised: "space" becomes "Space" and "k" becomes "K".
  if (!key.empty()) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  return label + key;
}

}  // namespace quorvell::shortcuts
