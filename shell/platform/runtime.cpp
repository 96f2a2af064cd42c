/*
 * Runs spawned tasks on threads started on demand, up to max_workers_, all sharing one mutex, a
 * FIFO queue and a count of idle workers. shutdown sets stopping_, wakes both condition variables
 * and joins the workers, which empty the queue before they exit.
 */
#include "platform/runtime.h"

namespace quorvell::platform {

Runtime::Runtime(std::size_t max_workers) : max_workers_(max_workers == 0 ? 1 : max_workers) {}

Runtime::~Runtime() {
  shutdown();
}

void Runtime::spawn(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  queue_.push_back(std::move(task));
  // A new thread starts only when queued tasks outnumber idle workers and the cap is not reached;
  // e.g. 1 idle worker and 2 queued tasks start a second thread.
  if (idle_ >= queue_.size() || workers_.size() >= max_workers_) {
    work_ready_.notify_one();
    return;
  }
  workers_.emplace_back([this] { work(); });
}

bool Runtime::sleep_for(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return !stopping_signal_.wait_for(lock, duration, [this] { return stopping_; });
}

void Runtime::shutdown() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // The workers are joined outside the lock because each one must reacquire the mutex to wake up
    // and exit.
    workers.swap(workers_);
  }
  work_ready_.notify_all();
  stopping_signal_.notify_all();
  for (auto& worker : workers) worker.join();
}

void Runtime::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) return;  // stopping, nothing left to run
    auto task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace quorvell::platform
