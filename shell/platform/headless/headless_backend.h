// The in-memory backend for tests: no display. It records what the shell asked of windows, trays,
// hot keys and notifications, and lets a test fire the events a user or the system would cause.
//
// The event loop is a task queue drained by run() on the calling thread: a test posts the steps
// it wants (post(), fire_*()) and ends with request_exit(); runtime tasks post their results back
// to the same queue.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "platform/backend.h"

namespace quorvell::platform {

class HeadlessWindow;
class HeadlessTray;
class HeadlessGlobalShortcuts;

class HeadlessNotifier final : public Notifier {
 public:
  std::expected<void, std::string> show(const Notification& notification) override;
  [[nodiscard]] std::vector<Notification> shown() const;
  void refuse_with(std::string error);  // later show() calls fail with this text

 private:
  mutable std::mutex mutex_;
  std::vector<Notification> shown_;
  std::string refusal_;
};

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  std::expected<std::shared_ptr<Window>, std::string> create_window(
      const WindowConfig& config) override;
  std::expected<std::shared_ptr<Tray>, std::string> create_tray(const App& app,
                                                                TrayConfig config) override;
  std::expected<std::unique_ptr<Notifier>, std::string> create_notifier(
      const AppIdentity& identity) override;
  std::expected<std::unique_ptr<GlobalShortcuts>, std::string> create_global_shortcuts(
      const App& app) override;
  void post(std::function<void()> task) override;
  [[nodiscard]] bool on_loop_thread() const override;
  std::expected<int, std::string> run(const AppConfig& config, BackendEvents events) override;
  void request_exit(int code) override;

  // What the shell did, for tests (read them on the loop thread or after run()).
  [[nodiscard]] std::shared_ptr<HeadlessWindow> window(const std::string& label) const;
  [[nodiscard]] std::shared_ptr<HeadlessTray> tray(const std::string& id) const;
  [[nodiscard]] HeadlessNotifier* notifier() const { return notifier_; }
  [[nodiscard]] HeadlessGlobalShortcuts* global_shortcuts() const { return shortcuts_; }
  [[nodiscard]] std::vector<RunEventKind> delivered_run_events() const;
  void fail_window_creation(std::string error) { window_failure_ = std::move(error); }

  // User and system events, posted to the loop.
  void fire_close_request(const std::string& label);
  void fire_reopen(std::vector<std::string> arguments = {});
  // A page request: the reply reaches `reply` on the loop thread.
  void fire_invoke(std::string command, nlohmann::json args,
                   std::function<void(CommandReply)> reply);

 private:
  struct Queue;
  void deliver(const RunEvent& event);

  std::unique_ptr<Queue> queue_;
  BackendEvents events_;
  std::map<std::string, std::shared_ptr<HeadlessWindow>> windows_;
  std::map<std::string, std::shared_ptr<HeadlessTray>> trays_;
  HeadlessNotifier* notifier_ = nullptr;
  HeadlessGlobalShortcuts* shortcuts_ = nullptr;
  std::vector<RunEventKind> delivered_;
  std::string window_failure_;
};

// A window that only remembers its state and the requests made of it.
class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(WindowConfig config, Backend& backend);
  const std::string& label() const override { return config_.label; }
  std::expected<void, std::string> show() override;
  std::expected<void, std::string> hide() override;
  std::expected<void, std::string> unminimize() override;
  std::expected<void, std::string> set_focus() override;
  std::expected<void, std::string> center() override;
  std::expected<bool, std::string> is_visible() const override;

  void minimize() { minimized_ = true; }
  // Later requests of this name ("show", "hide", ...) fail with the text.
  void fail(std::string request, std::string error);

  [[nodiscard]] const WindowConfig& config() const { return config_; }
  [[nodiscard]] bool visible() const { return visible_; }
  [[nodiscard]] bool minimized() const { return minimized_; }
  [[nodiscard]] bool focused() const { return focused_; }
  // Every request in order, e.g. {"center", "show", "set_focus"}.
  [[nodiscard]] const std::vector<std::string>& requests() const { return requests_; }

 private:
  // Records the request and applies the change on the loop thread (posted from elsewhere).
  std::expected<void, std::string> apply(const std::string& name, std::function<void()> change);

  WindowConfig config_;
  Backend& backend_;
  bool visible_;
  bool minimized_ = false;
  bool focused_ = false;
  std::vector<std::string> requests_;
  std::map<std::string, std::string> failures_;
};

class HeadlessTray final : public Tray {
 public:
  HeadlessTray(App app, TrayConfig config, Backend& backend);
  const std::string& id() const override { return config_.id; }
  std::expected<void, std::string> set_tooltip(const std::string& text) override;
  std::string tooltip() const override;
  void set_menu_label(const std::string& entry_id, const std::string& label) override;

  // The configuration as built, with the menu labels as changed since.
  [[nodiscard]] const TrayConfig& config() const { return config_; }
  // Posted to the loop, as a user's choice would be.
  void choose_menu_entry(const std::string& entry_id);
  void fire_icon_event(TrayIconEvent event);

 private:
  App app_;
  TrayConfig config_;
  Backend& backend_;
  mutable std::mutex mutex_;
  std::string tooltip_;
};

class HeadlessGlobalShortcuts final : public GlobalShortcuts {
 public:
  HeadlessGlobalShortcuts(App app, Backend& backend) : app_(std::move(app)), backend_(backend) {}
  std::expected<void, std::string> register_shortcut(const Shortcut& shortcut,
                                                     ShortcutHandler handler) override;
  void unregister_shortcut(const Shortcut& shortcut) override;
  // Later registrations fail with this text, as when another program holds the keys.
  void refuse_with(std::string error) { refusal_ = std::move(error); }
  // Later registrations of this one combination fail with the text.
  void refuse(const Shortcut& shortcut, std::string error) {
    refused_.emplace_back(shortcut, std::move(error));
  }
  [[nodiscard]] std::vector<Shortcut> registered() const;
  // Posted to the loop; only a registered combination reaches its handler.
  void press(const Shortcut& shortcut, ShortcutState state);

 private:
  App app_;
  Backend& backend_;
  std::vector<std::pair<Shortcut, ShortcutHandler>> handlers_;
  std::string refusal_;
  std::vector<std::pair<Shortcut, std::string>> refused_;
};

}  // namespace quorvell::platform
