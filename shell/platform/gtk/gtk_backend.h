// The desktop backend: GTK 3 windows holding WebKitGTK web views that load the page through the
// application's own scheme, inside a GtkApplication (single instance: a second launch reaches the
// running one as a Reopen event).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/gtk/gobject_ptr.h"

namespace quorvell::platform {

class GtkShellWindow;

class GtkBackend final : public Backend {
 public:
  // The backend, or why it cannot run (no display).
  [[nodiscard]] static std::expected<std::unique_ptr<GtkBackend>, std::string> create();
  ~GtkBackend() override;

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

  // For the windows: events from their widgets.
  void window_event(Window& window, WindowEvent& event);
  void invoke(InvokeRequest request);
  [[nodiscard]] bool is_own_page(const char* uri) const;
  [[nodiscard]] const std::string& bridge_key() const { return bridge_key_; }

 private:
  GtkBackend();
  void on_command_line(GApplicationCommandLine* command_line);
  void register_scheme();
  void serve(WebKitURISchemeRequest* request);
  void finish_exit(int code);

  GtkApplication* application_ = nullptr;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitSettings> settings_;
  std::thread::id loop_thread_;
  const AppConfig* config_ = nullptr;
  BackendEvents events_;
  bool launched_ = false;
  bool exiting_ = false;
  int exit_code_ = 0;
  std::optional<std::string> launch_error_;
  WebKitWebView* first_view_ = nullptr;
  std::vector<std::shared_ptr<GtkShellWindow>> windows_;
  std::string bridge_key_;
};

}  // namespace quorvell::platform
