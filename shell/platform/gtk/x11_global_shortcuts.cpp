/*
 * Grabs system-wide key combinations through keybinder and forwards each press to the handler
 * given at registration. Each registration owns a heap Binding whose address is the callback's
 * data, so unregister_shortcut and the destructor release the grab before that Binding is freed.
 */
#include "platform/gtk/x11_global_shortcuts.h"

#include <gdk/gdk.h>
#include <keybinder.h>

#include <algorithm>

namespace quorvell::platform {

X11GlobalShortcuts::X11GlobalShortcuts(App app) : app_(std::move(app)) {
  keybinder_init();
}

X11GlobalShortcuts::~X11GlobalShortcuts() {
  for (const auto& binding : bindings_) keybinder_unbind_all(binding->accelerator.c_str());
}

std::expected<void, std::string> X11GlobalShortcuts::register_shortcut(const Shortcut& shortcut,
                                                                       ShortcutHandler handler) {
  // gdk_keyval_from_name yields GDK_KEY_VoidSymbol for an unknown name, so a misspelt key is
  // refused before any grab is tried.
  if (gdk_keyval_from_name(shortcut.key.c_str()) == GDK_KEY_VoidSymbol) {
    return std::unexpected("no key is named \"" + shortcut.key + "\"");
  }
  auto binding = std::make_unique<Binding>(
      Binding{app_, shortcut, std::move(handler), accelerator_text(shortcut)});
  // keybinder calls back on key press only, on the GTK main loop.
  const gboolean grabbed = keybinder_bind_full(
      binding->accelerator.c_str(),
      +[](const char*, void* data) {
        auto* bound = static_cast<Binding*>(data);
        bound->handler(bound->app, bound->shortcut, ShortcutState::Pressed);
      },
      binding.get(), nullptr);
  // The local unique_ptr frees the Binding on this path, as no grab refers to it.
  if (!grabbed) {
    return std::unexpected("the key combination " + binding->accelerator +
                           " is held by another program");
  }
  // The vector holds pointers, so its growth never moves a Binding that a live grab points at.
  bindings_.push_back(std::move(binding));
  return {};
}

void X11GlobalShortcuts::unregister_shortcut(const Shortcut& shortcut) {
  auto bound = std::find_if(bindings_.begin(), bindings_.end(),
                            [&](const auto& binding) { return binding->shortcut == shortcut; });
  if (bound == bindings_.end()) return;
  keybinder_unbind_all((*bound)->accelerator.c_str());
  bindings_.erase(bound);
}

}  // namespace quorvell::platform
