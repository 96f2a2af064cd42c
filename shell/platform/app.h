// The application: built once by Builder, then reached everywhere through App, a cheap copyable
// handle that every handler, command body and runtime task receives.
//
// Through App, code finds windows by label, trays by id, state by type, the runtime, the
// notification and hot-key facilities, and asks for work on the event-loop thread (post) or
// for the application to exit.
//
// Commands: the page's requests arrive at the handler given to Builder::invoke_handler (the shell
// installs its command dispatcher there, see commands/dispatcher.h).
// Trays: App::build_tray (see tray.h). Hot keys and notifications: global_shortcuts() and
// notifier(), present once Builder::with_global_shortcuts / with_notifications ran.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app_config.h"
#include "platform/backend.h"
#include "platform/global_shortcuts.h"
#include "platform/invoke.h"
#include "platform/notifier.h"
#include "platform/run_event.h"
#include "platform/runtime.h"
#include "platform/state_registry.h"
#include "platform/tray.h"
#include "platform/window.h"

namespace quorvell::platform {

struct AppCore;

class App {
 public:
  explicit App(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  // The window with this label, or null.
  [[nodiscard]] std::shared_ptr<Window> get_window(std::string_view label) const;
  // The tray with this id, or null.
  [[nodiscard]] std::shared_ptr<Tray> tray_by_id(std::string_view id) const;
  // Builds and registers a tray (event-loop thread); the tray or the platform's error text.
  [[nodiscard]] std::expected<std::shared_ptr<Tray>, std::string> build_tray(
      TrayConfig config) const;

  // The state registered for T, or null.
  template <class T>
  [[nodiscard]] std::shared_ptr<T> state() const {
    return states().find<T>();
  }

  [[nodiscard]] Runtime& runtime() const;
  // Null unless the builder registered the facility.
  [[nodiscard]] Notifier* notifier() const;
  [[nodiscard]] GlobalShortcuts* global_shortcuts() const;
  [[nodiscard]] const std::optional<Icon>& default_window_icon() const;
  [[nodiscard]] const AppIdentity& identity() const;

  // Runs the task on the event-loop thread; callable from any thread.
  void post(std::function<void()> task) const;
  [[nodiscard]] bool on_loop_thread() const;
  // Ends the event loop with this code after the Exit event; callable from any thread.
  void request_exit(int code) const;

  // Why run() failed before the loop ran: building the windows, or the setup step.
  struct RunFailure {
    enum class Stage { Build, Setup } stage;
    std::string error;
  };
  using RunEventHandler = std::function<void(const App&, const RunEvent&)>;
  // Runs the event loop until the application exits (call once): the exit code, or the failure.
  [[nodiscard]] std::expected<int, RunFailure> run(RunEventHandler handler) const;

 private:
  [[nodiscard]] const StateRegistry& states() const;
  std::shared_ptr<AppCore> core_;
};

using SetupStep = std::function<std::expected<void, std::string>(const App&)>;
using WindowEventHandler = std::function<void(const App&, Window&, WindowEvent&)>;
using InvokeHandler = std::function<void(const App&, InvokeRequest)>;

class Builder {
 public:
  explicit Builder(std::unique_ptr<Backend> backend);

  // Registers application state; a second value of the same type stops the process.
  template <class T>
  Builder& manage(std::shared_ptr<T> value) {
    states_.manage<T>(std::move(value));
    return *this;
  }
  Builder& with_notifications();
  Builder& with_global_shortcuts();
  Builder& invoke_handler(InvokeHandler handler);
  // Runs once when the loop is ready, before the run-event handler sees any event.
  Builder& setup(SetupStep step);
  Builder& on_window_event(WindowEventHandler handler);

  // The application, or the error that prevented it.
  [[nodiscard]] std::expected<App, std::string> build(AppConfig config);

 private:
  std::unique_ptr<Backend> backend_;
  StateRegistry states_;
  bool notifications_ = false;
  bool global_shortcuts_ = false;
  InvokeHandler invoke_;
  SetupStep setup_;
  WindowEventHandler window_event_;
};

}  // namespace quorvell::platform
