#pragma once
// Global hot keys on Linux desktops: an X11 key grab where the display is X11, and the desktop
// portal's global shortcuts where the grab is impossible (Wayland) or refused.

#include <expected>
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/global_shortcuts.h"

namespace quorvell::platform {

// The hot-key facility for the running display; never fails to be created (without any way to
// register keys, each registration reports why).
[[nodiscard]] std::unique_ptr<GlobalShortcuts> create_gtk_global_shortcuts(const App& app);

}  // namespace quorvell::platform
