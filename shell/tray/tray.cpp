/*
 * Builds the application's tray and turns its menu choices and icon clicks into actions: showing
 * the main window, toggling quick capture, opening the engine's logs folder, starting a backup or
 * ending the loop. setup_tray wires handle_tray_menu and a copy of the app into the tray config.
 * Both handlers match their input exactly and ignore anything else.
 */
#include "tray/tray.h"

#include "daemon_health/engine_home.h"
#include "daemon_health/lifecycle.h"
#include "shortcuts/shortcuts.h"

namespace quorvell::tray {

std::vector<platform::MenuEntry> tray_menu() {
  using platform::MenuEntry;
  // The separator sits between the window entries and the engine entries, and each id here must
  // match a string in handle_tray_menu for its choice to have any effect.
  return {MenuEntry::item("open_main", "打开主工作台"),
          MenuEntry::item("quick_capture", "快速记录 (Option+Space)"),
          MenuEntry::separator_line(),
          MenuEntry::item("view_logs", "查看守护进程日志"),
          MenuEntry::item("run_backup", "立即执行数据备份"),
          MenuEntry::item("quit_ui", "退出界面（后台常驻）")};
}

std::expected<void, std::string> setup_tray(const platform::App& app) {
  platform::TrayConfig config;
  config.id = kTrayId;
  // With no default window icon, the tray gets no image.
  config.icon = app.default_window_icon();
  config.tooltip = kInitialTooltip;
  config.menu = tray_menu();
  config.on_menu = &handle_tray_menu;
  config.on_icon_event = [app](platform::Tray&, const platform::TrayIconEvent& event) {
    handle_tray_icon_event(app, event);
  };
  // The application's registry keeps the tray; the handle is not needed here.
  auto tray = app.build_tray(std::move(config));
  // A build failure is passed on as setup_tray's error, and success returns nothing.
  if (!tray) return std::unexpected(tray.error());
  return {};
}

void show_main_window(const platform::App& app) {
  auto window = app.get_window("main");
  // Without a window named "main", nothing happens.
  if (!window) return;
  // Each request is independent; a failed one does not stop the next.
  (void)window->show();
  (void)window->unminimize();
  (void)window->set_focus();
}

void handle_tray_menu(const platform::App& app, const std::string& id) {
  if (id == "quit_ui") {
    // Ends the loop with exit code 0.
    app.request_exit(0);
  } else if (id == "open_main") {
    show_main_window(app);
  } else if (id == "view_logs") {
    daemon_health::open_logs_folder(daemon_health::supervisor_env(app));
  } else if (id == "run_backup") {
    // Neither outcome is shown; repeated choices send one request each.
    app.runtime().spawn([app] { (void)daemon_health::trigger_backup(app); });
  } else if (id == "quick_capture") {
    shortcuts::toggle_quick_capture(app);
  }
}

void handle_tray_icon_event(const platform::App& app, const platform::TrayIconEvent& event) {
  // Only a left-button release counts; presses, other buttons, double clicks and enter, move or
  // leave events are ignored.
  if (event.kind == platform::TrayIconEventKind::Click &&
      event.button == platform::MouseButton::Left && event.state == platform::ButtonState::Up) {
    show_main_window(app);
  }
}

}  // namespace quorvell::tray
