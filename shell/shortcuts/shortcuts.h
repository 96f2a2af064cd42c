// The global shortcut and the quick-capture window.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "commands/dispatcher.h"
#include "platform/app.h"

namespace quorvell::shortcuts {

// The command-line option with which a second launch toggles the quick-capture window of the
// running shell, for desktops where the hot key is bound in their own keyboard settings.
inline constexpr std::string_view kToggleQuickCaptureOption = "--toggle-quick-capture";

// Registers the quick-capture hot key chosen in desktop_config.json (Alt+Space unless chosen
// otherwise, Option+Space on a Mac keyboard); succeeds even when the system refuses it, which is
// kept and told (see quick_capture_key.h).
[[nodiscard]] std::expected<void, std::string> register_global_shortcuts(const platform::App& app);

// Hides the quick-capture window when it is shown; otherwise centres, shows and focuses it.
// A failed visibility query counts as hidden; every other failure is ignored.
void toggle_quick_capture(const platform::App& app);

// Command body: registers `accelerator` as the quick-capture key at once and saves it; the
// quick_capture_shortcut fields, or why the key was refused (the current one stays).
[[nodiscard]] commands::CommandResult set_quick_capture_shortcut_command(const platform::App& app,
                                                                         std::string accelerator);

// Command body: hides the quick-capture window; null, or the hide failure's text.
[[nodiscard]] commands::CommandResult hide_quick_capture_command(const platform::App& app);

}  // namespace quorvell::shortcuts
