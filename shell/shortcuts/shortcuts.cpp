#include "shortcuts/shortcuts.h"

#include "shortcuts/quick_capture_key.h"

namespace quorvell::shortcuts {
namespace {

constexpr const char* kQuickCaptureLabel = "quick-capture";

}  // namespace

std::expected<void, std::string> register_global_shortcuts(const platform::App& app) {
  // A refusal (the keys belong to another program) is kept and told; the tray item and the
  // toggle option remain the ways in.
  start_quick_capture_key(app);
  return {};
}

void toggle_quick_capture(const platform::App& app) {
  auto window = app.get_window(kQuickCaptureLabel);
  if (!window) return;
  const auto visible = window->is_visible();
  if (visible && *visible) {
    (void)window->hide();
    return;
  }
  // Re-centred on every show, whatever position the window was given meanwhile.
  (void)window->center();
  (void)window->show();
  (void)window->set_focus();
}

commands::CommandResult set_quick_capture_shortcut_command(const platform::App& app,
                                                           std::string accelerator) {
  auto status = change_quick_capture_key(app, accelerator);
  if (!status) return std::unexpected(status.error());
  return quick_capture_fields(*status);
}

commands::CommandResult hide_quick_capture_command(const platform::App& app) {
  auto window = app.get_window(kQuickCaptureLabel);
  if (!window) return nullptr;
  if (auto hidden = window->hide(); !hidden) return std::unexpected(hidden.error());
  return nullptr;
}

}  // namespace quorvell::shortcuts
