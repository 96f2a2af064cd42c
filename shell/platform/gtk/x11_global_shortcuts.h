#pragma once
// System-wide hot keys on X11 through keybinder: a passive key grab on the root window that
// matches the exact modifiers (lock keys aside) and reports the key press only.

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/global_shortcuts.h"

namespace quorvell::platform {

class X11GlobalShortcuts final : public GlobalShortcuts {
 public:
  // Needs GTK started on an X11 display.
  explicit X11GlobalShortcuts(App app);
  X11GlobalShortcuts(const X11GlobalShortcuts&) = delete;
  X11GlobalShortcuts& operator=(const X11GlobalShortcuts&) = delete;
  ~X11GlobalShortcuts() override;

  // Grabs the combination; an error text when the key has no such name or X refuses the grab
  // (another program holds it).
  [[nodiscard]] std::expected<void, std::string> register_shortcut(
      const Shortcut& shortcut, ShortcutHandler handler) override;
  void unregister_shortcut(const Shortcut& shortcut) override;

 private:
  struct Binding {
    App app;
    Shortcut shortcut;
    ShortcutHandler handler;
    std::string accelerator;
  };
  App app_;
  std::vector<std::unique_ptr<Binding>> bindings_;
};

}  // namespace quorvell::platform
