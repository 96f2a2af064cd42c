#include "platform/gtk/x11_global_shortcuts.h"

#include <keybinder.h>

namespace quorvell::platform {

std::string keybinder_accelerator(const Shortcut& shortcut) {
  std::string accelerator;
  if (shortcut.control) accelerator += "<Control>";
  if (shortcut.shift) accelerator += "<Shift>";
  if (shortcut.alt) accelerator += "<Alt>";
  if (shortcut.super) accelerator += "<Super>";
  return accelerator + shortcut.key;
}

X11GlobalShortcuts::X11GlobalShortcuts(App app) : app_(std::move(app)) {
  keybinder_init();
}

X11GlobalShortcuts::~X11GlobalShortcuts() {
  for (const auto& binding : bindings_) keybinder_unbind_all(binding->accelerator.c_str());
}

std::expected<void, std::string> X11GlobalShortcuts::register_shortcut(const Shortcut& shortcut,
                                                                       ShortcutHandler handler) {
  auto binding = std::make_unique<Binding>(
      Binding{app_, shortcut, std::move(handler), keybinder_accelerator(shortcut)});
  // keybinder calls back on key press only, on the GTK main loop.
  const gboolean grabbed = keybinder_bind_full(
      binding->accelerator.c_str(),
      +[](const char*, void* data) {
        auto* bound = static_cast<Binding*>(data);
        bound->handler(bound->app, bound->shortcut, ShortcutState::Pressed);
      },
      binding.get(), nullptr);
  if (!grabbed) {
    return std::unexpected("the key combination " + binding->accelerator +
                           " is held by another program");
  }
  bindings_.push_back(std::move(binding));
  return {};
}

}  // namespace quorvell::platform
