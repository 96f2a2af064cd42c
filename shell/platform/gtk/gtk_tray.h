#pragma once
// The tray on Linux desktops: a StatusNotifierItem with a D-Bus menu on the session bus, shown
// by panels that run a StatusNotifierWatcher; on X11, an XEmbed status icon takes its place
// while no watcher runs.

#include <expected>
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/tray.h"

namespace quorvell::platform {

// Builds the tray on the event-loop thread; the error text when neither the session bus nor an
// X11 display can carry a tray.
[[nodiscard]] std::expected<std::shared_ptr<Tray>, std::string> create_gtk_tray(const App& app,
                                                                                TrayConfig config);

}  // namespace quorvell::platform
