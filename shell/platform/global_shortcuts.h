// The global hot-key facility: App::global_shortcuts() once registered by the builder.
// A module registers a key combination with a handler that runs on the event-loop thread for
// each press and release.
#pragma once

#include <expected>
#include <functional>
#include <string>

namespace quorvell::platform {

class App;

struct Shortcut {
  bool alt = false;
  bool control = false;
  bool shift = false;
  bool super = false;
  std::string key;  // key name, e.g. "space"
  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// The GTK accelerator text for `shortcut`, modifiers in a fixed order: "<Control><Shift><Alt><Super>"
// then the key, e.g. "<Alt>space".
[[nodiscard]] std::string accelerator_text(const Shortcut& shortcut);

enum class ShortcutState { Pressed, Released };

using ShortcutHandler = std::function<void(const App&, const Shortcut&, ShortcutState)>;

class GlobalShortcuts {
 public:
  virtual ~GlobalShortcuts() = default;
  // Registers the combination with the system; the system's refusal as an error text.
  [[nodiscard]] virtual std::expected<void, std::string> register_shortcut(
      const Shortcut& shortcut, ShortcutHandler handler) = 0;
  // Gives the combination back to the system; nothing happens when it was not registered.
  virtual void unregister_shortcut(const Shortcut& shortcut) = 0;
};

}  // namespace quorvell::platform
