// The tray icon facility.
//
// Adding a tray or a tray action: describe the tray in a TrayConfig (id, icon, tooltip, menu
// entries, handlers) and call App::build_tray(config) on the event-loop thread (the setup step).
// A menu choice calls on_menu with the entry's id on the event-loop thread; icon clicks call
// on_icon_event. Later code finds the tray with App::tray_by_id(id).
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/icon.h"

namespace quorvell::platform {

class App;

struct MenuEntry {
  std::string id;  // empty for a separator
  std::string label;
  bool enabled = true;
  bool separator = false;

  static MenuEntry item(std::string id, std::string label) {
    return MenuEntry{std::move(id), std::move(label), true, false};
  }
  static MenuEntry separator_line() { return MenuEntry{{}, {}, true, true}; }
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };
enum class TrayIconEventKind { Click, DoubleClick, Enter, Move, Leave };

struct TrayIconEvent {
  TrayIconEventKind kind = TrayIconEventKind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
};

class Tray;

struct TrayConfig {
  std::string id;
  std::optional<Icon> icon;
  std::string tooltip;
  std::vector<MenuEntry> menu;
  std::function<void(const App&, const std::string& entry_id)> on_menu;
  std::function<void(Tray&, const TrayIconEvent&)> on_icon_event;
};

class Tray {
 public:
  virtual ~Tray() = default;
  [[nodiscard]] virtual const std::string& id() const = 0;
  // Safe from any thread (posted to the event loop when called elsewhere).
  [[nodiscard]] virtual std::expected<void, std::string> set_tooltip(const std::string& text) = 0;
  // The tooltip last set; for tests and status queries.
  [[nodiscard]] virtual std::string tooltip() const = 0;
  // Changes the text of the menu item `entry_id` (event-loop thread); unknown ids are ignored.
  virtual void set_menu_label(const std::string& entry_id, const std::string& label) = 0;
};

}  // namespace quorvell::platform
