// What a platform backend implements. Nothing above shell/platform uses this header: the shell
// works with App (app.h). The backend is chosen in one place, make_default_backend().
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "platform/app_config.h"
#include "platform/global_shortcuts.h"
#include "platform/invoke.h"
#include "platform/notifier.h"
#include "platform/run_event.h"
#include "platform/tray.h"
#include "platform/window.h"

namespace quorvell::platform {

// Calls from the backend into the application core, all on the event-loop thread.
struct BackendEvents {
  // The loop is up and windows may be created; an error ends run() with that error.
  std::function<std::expected<void, std::string>()> on_launch;
  // Ready comes first; nothing reaches the other callbacks before on_run_event(Ready) returns.
  std::function<void(const RunEvent&)> on_run_event;
  std::function<void(Window&, WindowEvent&)> on_window_event;
  std::function<void(InvokeRequest)> on_invoke;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Each returns the new object or the platform's error text.
  [[nodiscard]] virtual std::expected<std::shared_ptr<Window>, std::string> create_window(
      const WindowConfig& config) = 0;
  [[nodiscard]] virtual std::expected<std::shared_ptr<Tray>, std::string> create_tray(
      const App& app, TrayConfig config) = 0;
  [[nodiscard]] virtual std::expected<std::unique_ptr<Notifier>, std::string> create_notifier(
      const AppIdentity& identity) = 0;
  [[nodiscard]] virtual std::expected<std::unique_ptr<GlobalShortcuts>, std::string>
  create_global_shortcuts(const App& app) = 0;

  // Runs the task on the event-loop thread (thread-safe; later, in posting order).
  virtual void post(std::function<void()> task) = 0;
  [[nodiscard]] virtual bool on_loop_thread() const = 0;

  // Runs the event loop until the application exits: the exit code, or the error of on_launch.
  [[nodiscard]] virtual std::expected<int, std::string> run(const AppConfig& config,
                                                            BackendEvents events) = 0;
  // Thread-safe: delivers ExitRequested and Exit on the loop, then run() returns the code.
  virtual void request_exit(int code) = 0;
};

}  // namespace quorvell::platform
