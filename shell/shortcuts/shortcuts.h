// The global shortcut and the quick-capture window.
#pragma once

#include <expected>
#include <string>

#include "commands/dispatcher.h"
#include "platform/app.h"

namespace quorvell::shortcuts {

// Registers the quick-capture hot key; succeeds even when the system refuses it.
[[nodiscard]] std::expected<void, std::string> register_global_shortcuts(const platform::App& app);

// Command body: hides the quick-capture window.
[[nodiscard]] commands::CommandResult hide_quick_capture_command(const platform::App& app);

}  // namespace quorvell::shortcuts
