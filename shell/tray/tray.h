// The tray icon and the main window's return.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "daemon_health/lifecycle.h"
#include "platform/app.h"

namespace quorvell::tray {

// The identifier under which the tray is registered and found again; the engine supervisor
// finds it by the same name to show the engine's state in its tooltip.
using daemon_health::kTrayId;
// The tooltip from start-up until the engine's state is known.
inline constexpr std::string_view kInitialTooltip = "Quorvell · 后台常驻运行中";

// The tray menu in display order.
[[nodiscard]] std::vector<platform::MenuEntry> tray_menu();

// Builds the tray and its menu; the platform's error aborts start-up.
[[nodiscard]] std::expected<void, std::string> setup_tray(const platform::App& app);

// Shows, un-minimises and focuses the main window; failures are ignored.
void show_main_window(const platform::App& app);

// Carries out the menu item `id`; unknown identifiers do nothing, failures are ignored.
void handle_tray_menu(const platform::App& app, const std::string& id);

// A left click, on release, shows the main window; every other icon event is ignored.
void handle_tray_icon_event(const platform::App& app, const platform::TrayIconEvent& event);

}  // namespace quorvell::tray
