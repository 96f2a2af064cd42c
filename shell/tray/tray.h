// The tray icon and the main window's return.
#pragma once

#include <expected>
#include <string>

#include "platform/app.h"

namespace quorvell::tray {

// Builds the tray and its menu; the platform's error aborts start-up.
[[nodiscard]] std::expected<void, std::string> setup_tray(const platform::App& app);

// Shows, un-minimises and focuses the main window; failures are ignored.
void show_main_window(const platform::App& app);

}  // namespace quorvell::tray
