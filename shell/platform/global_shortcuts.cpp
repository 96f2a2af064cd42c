/*
 * Spells a Shortcut as GTK accelerator text; with control and alt set and key "space", the result
 * is "<Control><Alt>space".
 */
#include "platform/global_shortcuts.h"

namespace quorvell::platform {

std::string accelerator_text(const Shortcut& shortcut) {
  std::string accelerator;
  if (shortcut.control) accelerator += "<Control>";
  if (shortcut.shift) accelerator += "<Shift>";
  if (shortcut.alt) accelerator += "<Alt>";
  if (shortcut.super) accelerator += "<Super>";
  return accelerator + shortcut.key;
}

}  // namespace quorvell::platform
