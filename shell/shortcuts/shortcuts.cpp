#include "shortcuts/shortcuts.h"

namespace quorvell::shortcuts {
namespace {

constexpr const char* kQuickCaptureLabel = "quick-capture";

}  // namespace

platform::Shortcut quick_capture_shortcut() {
  platform::Shortcut shortcut;
  shortcut.alt = true;
  shortcut.key = "space";
  return shortcut;
}

std::expected<void, std::string> register_global_shortcuts(const platform::App& app) {
  platform::GlobalShortcuts* facility = app.global_shortcuts();
  if (facility == nullptr) return {};
  // A refusal (the keys belong to another program) leaves the tray item as the way in.
  (void)facility->register_shortcut(quick_capture_shortcut(),
                                    [handle = app](const platform::App&, const platform::Shortcut&,
                                                   platform::ShortcutState state) {
                                      // Only the press toggles, so releasing the keys does not
                                      // toggle back.
                                      if (state == platform::ShortcutState::Pressed)
                                        toggle_quick_capture(handle);
                                    });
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

commands::CommandResult hide_quick_capture_command(const platform::App& app) {
  auto window = app.get_window(kQuickCaptureLabel);
  if (!window) return nullptr;
  if (auto hidden = window->hide(); !hidden) return std::unexpected(hidden.error());
  return nullptr;
}

}  // namespace quorvell::shortcuts
