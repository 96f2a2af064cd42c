/*
 * Implements the application handle and its builder around one shared AppCore. Builder::build
 * moves the backend, configuration, state and handlers into the core, then creates the optional
 * notifier and shortcut facilities, and every App copy shares that core. App::run gives the
 * backend callbacks that create the configured windows at launch, run the setup step on the Ready
 * event, and forward window events and page requests to the stored handlers. After the loop it
 * shuts the runtime down and drops the handlers, and a mutex guards the window and tray maps,
 * which are read from any thread.
 */
#include "platform/app.h"

#include <map>
#include <mutex>

namespace quorvell::platform {

// Held jointly by every App copy through shared_ptr, so it lives as long as any handle does.
struct AppCore {
  std::unique_ptr<Backend> backend;
  AppConfig config;
  StateRegistry states;
  Runtime runtime;
  std::unique_ptr<Notifier> notifier;
  std::unique_ptr<GlobalShortcuts> global_shortcuts;
  InvokeHandler invoke;
  SetupStep setup;
  WindowEventHandler window_event;

  // Windows and trays are added on the event-loop thread and looked up from any thread.
  mutable std::mutex registry_mutex;
  // std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, std::shared_ptr<Window>, std::less<>> windows;
  std::map<std::string, std::shared_ptr<Tray>, std::less<>> trays;

  // Handlers and facilities hold App handles, so they keep the core alive: dropped once the
  // loop has ended.
  void release_handlers() {
    invoke = nullptr;
    setup = nullptr;
    window_event = nullptr;
    global_shortcuts.reset();
    std::lock_guard lock(registry_mutex);
    // Windows are not cleared, so get_window still answers after run returns, whereas trays are
    // dropped here.
    trays.clear();
  }
};

namespace {

template <class Map>
auto find_in(std::mutex& mutex, const Map& map, std::string_view key) -> typename Map::mapped_type {
  std::lock_guard lock(mutex);
  auto it = map.find(key);
  // The shared_ptr is copied under the lock, so the caller keeps the object alive after the lock
  // is released.
  return it == map.end() ? nullptr : it->second;
}

std::expected<void, std::string> create_windows(AppCore& core) {
  for (const auto& config : core.config.windows) {
    auto window = core.backend->create_window(config);
    if (!window) return std::unexpected("window '" + config.label + "': " + window.error());
    std::lock_guard lock(core.registry_mutex);
    // emplace keeps the first window when two configurations share a label.
    core.windows.emplace(config.label, std::move(*window));
  }
  return {};
}

}  // namespace

std::shared_ptr<Window> App::get_window(std::string_view label) const {
  return find_in(core_->registry_mutex, core_->windows, label);
}

std::shared_ptr<Tray> App::tray_by_id(std::string_view id) const {
  return find_in(core_->registry_mutex, core_->trays, id);
}

std::expected<std::shared_ptr<Tray>, std::string> App::build_tray(TrayConfig config) const {
  std::string id = config.id;
  // A duplicate id is refused before the backend creates anything.
  if (tray_by_id(id)) return std::unexpected("a tray with id '" + id + "' already exists");
  auto tray = core_->backend->create_tray(*this, std::move(config));
  if (!tray) return std::unexpected(tray.error());
  std::lock_guard lock(core_->registry_mutex);
  core_->trays.emplace(id, *tray);
  return *tray;
}

Runtime& App::runtime() const {
  return core_->runtime;
}
Notifier* App::notifier() const {
  return core_->notifier.get();
}
GlobalShortcuts* App::global_shortcuts() const {
  return core_->global_shortcuts.get();
}
const std::optional<Icon>& App::default_window_icon() const {
  return core_->config.default_window_icon;
}
const AppIdentity& App::identity() const {
  return core_->config.identity;
}
const StateRegistry& App::states() const {
  return core_->states;
}

void App::post(std::function<void()> task) const {
  core_->backend->post(std::move(task));
}
bool App::on_loop_thread() const {
  return core_->backend->on_loop_thread();
}
void App::request_exit(int code) const {
  core_->backend->request_exit(code);
}

std::expected<int, App::RunFailure> App::run(RunEventHandler handler) const {
  AppCore& core = *core_;
  std::optional<RunFailure> setup_failure;
  BackendEvents events;
  events.on_launch = [&core] { return create_windows(core); };
  events.on_run_event = [this, &core, &handler, &setup_failure](const RunEvent& event) {
    // Setup runs inside the Ready event; on failure, exit is requested with code 1, and from then
    // on the run-event handler sees no event, including this Ready.
    if (event.kind == RunEventKind::Ready && core.setup) {
      if (auto done = core.setup(*this); !done) {
        setup_failure = RunFailure{RunFailure::Stage::Setup, done.error()};
        core.backend->request_exit(1);
      }
    }
    if (!setup_failure && handler) handler(*this, event);
  };
  events.on_window_event = [this, &core](Window& window, WindowEvent& event) {
    if (core.window_event) core.window_event(*this, window, event);
  };
  events.on_invoke = [this, &core](InvokeRequest request) {
    if (core.invoke) return core.invoke(*this, std::move(request));
    // Without an invoke handler, every request is still answered, with a not-found error naming
    // the command.
    request.reply(std::unexpected("Command " + request.command + " not found"));
  };

  auto result = core.backend->run(core.config, std::move(events));
  // The runtime is shut down before the handlers are dropped. A backend error is then reported as
  // the Build stage, even if setup also failed, because it is checked first.
  core.runtime.shutdown();
  core.release_handlers();
  if (!result) return std::unexpected(RunFailure{RunFailure::Stage::Build, result.error()});
  if (setup_failure) return std::unexpected(*setup_failure);
  return *result;
}

Builder::Builder(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

Builder& Builder::with_notifications() {
  notifications_ = true;
  return *this;
}

Builder& Builder::with_global_shortcuts() {
  global_shortcuts_ = true;
  return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
  invoke_ = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupStep step) {
  setup_ = std::move(step);
  return *this;
}

Builder& Builder::on_window_event(WindowEventHandler handler) {
  window_event_ = std::move(handler);
  return *this;
}

std::expected<App, std::string> Builder::build(AppConfig config) {
  // backend_ is moved out below, so a second call to build finds it null and is refused.
  if (!backend_) return std::unexpected("the application was already built");
  auto core = std::make_shared<AppCore>();
  core->backend = std::move(backend_);
  core->config = std::move(config);
  core->states = std::move(states_);
  core->invoke = std::move(invoke_);
  core->setup = std::move(setup_);
  core->window_event = std::move(window_event_);
  App app(core);
  if (notifications_) {
    auto notifier = core->backend->create_notifier(core->config.identity);
    if (!notifier) return std::unexpected("notifications: " + notifier.error());
    core->notifier = std::move(*notifier);
  }
  if (global_shortcuts_) {
    // The shortcut facility is given an App handle, while the notifier receives only the identity.
    auto shortcuts = core->backend->create_global_shortcuts(app);
    if (!shortcuts) return std::unexpected("global shortcuts: " + shortcuts.error());
    core->global_shortcuts = std::move(*shortcuts);
  }
  return app;
}

}  // namespace quorvell::platform
