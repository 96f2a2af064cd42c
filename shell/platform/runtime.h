// The asynchronous runtime: worker threads that run spawned tasks, with a timed sleep that ends
// early when the application shuts down. Tasks never touch windows or the tray directly; they
// go through App::post (or the thread-safe window and tray requests).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvell::platform {

class Runtime {
 public:
  explicit Runtime(std::size_t max_workers = 16);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs the task on a worker thread; a new worker starts while all are busy, up to the
  // maximum, after which tasks wait in order. Dropped once shutdown() has begun.
  void spawn(std::function<void()> task);

  // Sleeps for the duration; false when it ended early because the runtime is shutting down.
  [[nodiscard]] bool sleep_for(std::chrono::milliseconds duration);

  // Stops taking tasks, wakes sleepers, and waits for the running and queued tasks to end.
  void shutdown();

 private:
  void work();

  const std::size_t max_workers_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable stopping_signal_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace quorvell::platform
