#include "tray/tray.h"

namespace quorvell::tray {

// Empty until the tray work lands: no tray icon yet.
std::expected<void, std::string> setup_tray(const platform::App&) {
  return {};
}

void show_main_window(const platform::App& app) {
  auto window = app.get_window("main");
  if (!window) return;
  // Each request is independent; a failed one does not stop the next.
  (void)window->show();
  (void)window->unminimize();
  (void)window->set_focus();
}

}  // namespace quorvell::tray
