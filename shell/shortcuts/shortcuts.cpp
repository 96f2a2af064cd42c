// Empty until the shortcut work lands: no hot key is registered yet, and the command answers
// that it is not available yet.
#include "shortcuts/shortcuts.h"

namespace quorvell::shortcuts {

std::expected<void, std::string> register_global_shortcuts(const platform::App&) {
  return {};
}

commands::CommandResult hide_quick_capture_command(const platform::App&) {
  return commands::command_not_available_yet("hide_quick_capture");
}

}  // namespace quorvell::shortcuts
