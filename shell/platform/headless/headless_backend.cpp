/*
 * Implements the test backend: a mutex-guarded task queue that run() drains on its calling thread,
 * plus windows, trays, hot keys and a notifier that record what is asked of them. The loop
 * thread's id, set by run() and cleared when it ends, decides whether a window or tray change is
 * applied at once or posted. A test queues its steps and request_exit, then calls run, which
 * delivers Ready, runs tasks in order and ends with Exit.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>

namespace quorvell::platform {

// Everything in Queue is guarded by mutex; a default loop_thread id means no loop is running.
struct HeadlessBackend::Queue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> tasks;
  std::optional<int> exit_code;
  std::thread::id loop_thread;
};

HeadlessBackend::HeadlessBackend() : queue_(std::make_unique<Queue>()) {}
HeadlessBackend::~HeadlessBackend() = default;

std::expected<std::shared_ptr<Window>, std::string> HeadlessBackend::create_window(
    const WindowConfig& config) {
  // After fail_window_creation, every later creation fails with that text.
  if (!window_failure_.empty()) return std::unexpected(window_failure_);
  auto window = std::make_shared<HeadlessWindow>(config, *this);
  // Windows are keyed by label, so a second window with the same label replaces the first in the
  // map.
  windows_[config.label] = window;
  return window;
}

std::expected<std::shared_ptr<Tray>, std::string> HeadlessBackend::create_tray(const App& app,
                                                                               TrayConfig config) {
  auto tray = std::make_shared<HeadlessTray>(app, std::move(config), *this);
  trays_[tray->id()] = tray;
  return tray;
}

std::expected<std::unique_ptr<Notifier>, std::string> HeadlessBackend::create_notifier(
    const AppIdentity&) {
  auto notifier = std::make_unique<HeadlessNotifier>();
  // Only a pointer is kept; the caller owns the notifier, so notifier() is usable only while it
  // lives.
  notifier_ = notifier.get();
  return notifier;
}

std::expected<std::unique_ptr<GlobalShortcuts>, std::string>
HeadlessBackend::create_global_shortcuts(const App& app) {
  auto shortcuts = std::make_unique<HeadlessGlobalShortcuts>(app, *this);
  shortcuts_ = shortcuts.get();
  return shortcuts;
}

void HeadlessBackend::post(std::function<void()> task) {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->tasks.push_back(std::move(task));
  }
  queue_->ready.notify_one();
}

bool HeadlessBackend::on_loop_thread() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->loop_thread == std::this_thread::get_id();
}

std::expected<int, std::string> HeadlessBackend::run(const AppConfig&, BackendEvents events) {
  events_ = std::move(events);
  {
    std::lock_guard lock(queue_->mutex);
    // Set before on_launch, so launch code already counts as on the loop and its window requests
    // apply immediately.
    queue_->loop_thread = std::this_thread::get_id();
  }
  if (auto launched = events_.on_launch(); !launched) return std::unexpected(launched.error());
  deliver(RunEvent{RunEventKind::Ready, 0, {}});
  std::unique_lock lock(queue_->mutex);
  for (;;) {
    queue_->ready.wait(lock, [this] { return !queue_->tasks.empty() || queue_->exit_code; });
    if (queue_->tasks.empty()) break;  // exit requested and nothing left before it
    auto task = std::move(queue_->tasks.front());
    queue_->tasks.pop_front();
    // The task runs unlocked because it may call post or on_loop_thread, which lock the same
    // non-recursive mutex.
    lock.unlock();
    task();
    lock.lock();
    // Tasks queued behind request_exit are dropped: with post(A), request_exit(3), post(B), A
    // runs, ExitRequested is delivered, then run returns 3 without running B.
    if (queue_->exit_code) break;
  }
  int code = *queue_->exit_code;
  // Unlocked so Exit handlers can post or call on_loop_thread without deadlocking.
  lock.unlock();
  deliver(RunEvent{RunEventKind::Exit, code, {}});
  lock.lock();
  // Clearing the id makes on_loop_thread false after run, so later window and tray changes are
  // posted and is_visible fails.
  queue_->loop_thread = {};
  return code;
}

void HeadlessBackend::request_exit(int code) {
  post([this, code] {
    // ExitRequested is delivered before the code is stored; work its handlers post is dropped once
    // the loop stops.
    deliver(RunEvent{RunEventKind::ExitRequested, code, {}});
    std::lock_guard lock(queue_->mutex);
    if (!queue_->exit_code) queue_->exit_code = code;
  });
}

void HeadlessBackend::deliver(const RunEvent& event) {
  // Unlocked: delivery happens only on the loop thread, and tests read the list there or after
  // run.
  delivered_.push_back(event.kind);
  events_.on_run_event(event);
}

std::shared_ptr<HeadlessWindow> HeadlessBackend::window(const std::string& label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

std::shared_ptr<HeadlessTray> HeadlessBackend::tray(const std::string& id) const {
  auto it = trays_.find(id);
  return it == trays_.end() ? nullptr : it->second;
}

std::vector<RunEventKind> HeadlessBackend::delivered_run_events() const {
  return delivered_;
}

void HeadlessBackend::fire_close_request(const std::string& label) {
  post([this, label] {
    auto target = window(label);
    // An unknown or already closed label is ignored.
    if (!target) return;
    WindowEvent event(WindowEventKind::CloseRequested);
    events_.on_window_event(*target, event);
    // An uncancelled close removes the window, as a real one would be destroyed.
    if (!event.close_prevented()) windows_.erase(label);
  });
}

void HeadlessBackend::fire_reopen(std::vector<std::string> arguments) {
  post([this, arguments = std::move(arguments)] {
    deliver(RunEvent{RunEventKind::Reopen, 0, arguments});
  });
}

void HeadlessBackend::fire_invoke(std::string command, nlohmann::json args,
                                  std::function<void(CommandReply)> reply) {
  post([this, command = std::move(command), args = std::move(args), reply = std::move(reply)] {
    events_.on_invoke(InvokeRequest{command, args, reply});
  });
}

HeadlessWindow::HeadlessWindow(WindowConfig config, Backend& backend)
    : config_(std::move(config)), backend_(backend), visible_(config_.visible) {}

std::expected<void, std::string> HeadlessWindow::apply(const std::string& name,
                                                       std::function<void()> change) {
  // A failing request is neither recorded nor applied.
  if (auto failure = failures_.find(name); failure != failures_.end()) {
    return std::unexpected(failure->second);
  }
  auto record = [this, name, change = std::move(change)] {
    requests_.push_back(name);
    change();
  };
  // Off the loop thread success returns at once, and visible() changes only when the loop runs the
  // posted task.
  if (backend_.on_loop_thread()) {
    record();
  } else {
    backend_.post(std::move(record));
  }
  return {};
}

std::expected<void, std::string> HeadlessWindow::show() {
  return apply("show", [this] { visible_ = true; });
}
std::expected<void, std::string> HeadlessWindow::hide() {
  return apply("hide", [this] { visible_ = false; });
}
std::expected<void, std::string> HeadlessWindow::unminimize() {
  return apply("unminimize", [this] { minimized_ = false; });
}
std::expected<void, std::string> HeadlessWindow::set_focus() {
  return apply("set_focus", [this] { focused_ = true; });
}
std::expected<void, std::string> HeadlessWindow::center() {
  return apply("center", [] {});
}

std::expected<bool, std::string> HeadlessWindow::is_visible() const {
  if (auto failure = failures_.find("is_visible"); failure != failures_.end()) {
    return std::unexpected(failure->second);
  }
  // Also fails after run() has ended, since the loop thread id is then cleared.
  if (!backend_.on_loop_thread()) return std::unexpected("not on the event-loop thread");
  return visible_;
}

void HeadlessWindow::fail(std::string request, std::string error) {
  failures_[std::move(request)] = std::move(error);
}

HeadlessTray::HeadlessTray(App app, TrayConfig config, Backend& backend)
    : app_(std::move(app)),
      config_(std::move(config)),
      backend_(backend),
      tooltip_(config_.tooltip) {}

std::expected<void, std::string> HeadlessTray::set_tooltip(const std::string& text) {
  auto change = [this, text] {
    // The lock lets tooltip() be read from any thread while the loop writes.
    std::lock_guard lock(mutex_);
    tooltip_ = text;
  };
  if (backend_.on_loop_thread()) {
    change();
  } else {
    backend_.post(change);
  }
  return {};
}

std::string HeadlessTray::tooltip() const {
  std::lock_guard lock(mutex_);
  return tooltip_;
}

void HeadlessTray::set_menu_label(const std::string& entry_id, const std::string& label) {
  // Applied at once on the calling thread; every entry with the id is relabelled, an unknown id
  // changes nothing.
  for (auto& entry : config_.menu) {
    if (entry.id == entry_id) entry.label = label;
  }
}

void HeadlessTray::choose_menu_entry(const std::string& entry_id) {
  backend_.post([this, entry_id] {
    // A tray built without on_menu ignores the choice.
    if (config_.on_menu) config_.on_menu(app_, entry_id);
  });
}

void HeadlessTray::fire_icon_event(TrayIconEvent event) {
  backend_.post([this, event] {
    if (config_.on_icon_event) config_.on_icon_event(*this, event);
  });
}

std::expected<void, std::string> HeadlessGlobalShortcuts::register_shortcut(
    const Shortcut& shortcut, ShortcutHandler handler) {
  // The blanket refusal is checked before the per-combination refusals.
  if (!refusal_.empty()) return std::unexpected(refusal_);
  for (const auto& [refused, error] : refused_) {
    if (refused == shortcut) return std::unexpected(error);
  }
  // Duplicates are kept: registering X twice stores two handlers, press(X) reaches only the first,
  // and unregister_shortcut(X) removes both.
  handlers_.emplace_back(shortcut, std::move(handler));
  return {};
}

void HeadlessGlobalShortcuts::unregister_shortcut(const Shortcut& shortcut) {
  std::erase_if(handlers_, [&](const auto& entry) { return entry.first == shortcut; });
}

std::vector<Shortcut> HeadlessGlobalShortcuts::registered() const {
  std::vector<Shortcut> shortcuts;
  for (const auto& [shortcut, handler] : handlers_) shortcuts.push_back(shortcut);
  return shortcuts;
}

void HeadlessGlobalShortcuts::press(const Shortcut& shortcut, ShortcutState state) {
  backend_.post([this, shortcut, state] {
    // The handler is looked up when the task runs, so a combination unregistered before then is
    // ignored.
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const auto& entry) { return entry.first == shortcut; });
    if (it != handlers_.end()) it->second(app_, shortcut, state);
  });
}

std::expected<void, std::string> HeadlessNotifier::show(const Notification& notification) {
  std::lock_guard lock(mutex_);
  // A refused notification is not added to shown().
  if (!refusal_.empty()) return std::unexpected(refusal_);
  shown_.push_back(notification);
  return {};
}

std::vector<Notification> HeadlessNotifier::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

void HeadlessNotifier::refuse_with(std::string error) {
  std::lock_guard lock(mutex_);
  refusal_ = std::move(error);
}

}  // namespace quorvell::platform
