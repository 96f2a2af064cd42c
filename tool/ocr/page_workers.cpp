#include "tool/ocr/page_workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace quorvell::tool {
namespace {

// Tasks handed out in ascending order; the lowest failure stops the hand-out of later ones.
class TaskQueue {
 public:
  explicit TaskQueue(int count) : count_(count), stop_at_(count) {}

  // The next task, or nothing when all are taken or an earlier task failed.
  [[nodiscard]] std::optional<int> next() {
    const int task = next_.fetch_add(1);
    if (task >= count_ || task >= stop_at_.load()) return std::nullopt;
    return task;
  }

  // Keeps `failure` when `task` is lower than every failed task so far (-1: before them all).
  void fail(int task, std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    if (task >= stop_at_.load()) return;
    stop_at_.store(task);
    failure_ = std::move(failure);
  }

  void rethrow_first_failure() {
    const std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  const int count_;
  std::atomic<int> next_{0};
  std::atomic<int> stop_at_;  // the lowest failed task, count_ while none has failed
  std::mutex mutex_;
  std::exception_ptr failure_;
};

void work_on(TaskHandler& handle, TaskQueue& queue) {
  while (const auto task = queue.next()) {
    try {
      handle(*task);
    } catch (...) {
      queue.fail(*task, std::current_exception());
    }
  }
}

std::optional<int> configured_workers() {
  const char* value = std::getenv(kPageWorkersVariable);
  if (!value) return std::nullopt;
  const std::string_view text(value);
  int count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (count < 1 || count > kMaxPageWorkers) return std::nullopt;
  return count;
}

int usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

}  // namespace

int page_worker_count() {
  return configured_workers().value_or(std::min(usable_processors(), kMaxPageWorkers));
}

void run_workers(int count, int workers,
                 const std::function<TaskHandler(int worker)>& make_handler) {
  TaskQueue queue(count);
  const int wanted = std::clamp(workers, 1, std::max(count, 1));
  {
    std::vector<std::jthread> helpers;
    for (int worker = 1; worker < wanted; ++worker) {
      try {
        helpers.emplace_back([&make_handler, &queue, worker] {
          TaskHandler handle;
          try {
            handle = make_handler(worker);
          } catch (...) {
            return;  // a run on one thread would not have set this worker up at all
          }
          if (handle) work_on(handle, queue);
        });
      } catch (const std::system_error&) {
        break;
      }
    }
    try {
      TaskHandler handle = make_handler(0);
      if (handle) work_on(handle, queue);
    } catch (...) {
      queue.fail(-1, std::current_exception());
    }
  }  // the helpers are joined here
  queue.rethrow_first_failure();
}

}  // namespace quorvell::tool
