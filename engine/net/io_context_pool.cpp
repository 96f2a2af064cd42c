#include "net/io_context_pool.hpp"

#include <algorithm>
#include <thread>

namespace quorvell::engine {

namespace net = boost::asio;

// Each loop is run by exactly one thread; other threads only post to it.
constexpr int kOneThread = 1;

IoContextPool::IoContextPool() {
  add_loop();
  first_ = loops_.front().context.get();
}

IoContextPool::~IoContextPool() {
  stop();
}

void IoContextPool::add_loop() {
  auto context = std::make_unique<net::io_context>(kOneThread);
  auto guard = net::make_work_guard(*context);
  loops_.push_back({std::move(context), std::move(guard)});
}

net::any_io_executor IoContextPool::next_executor() {
  std::lock_guard lock(mutex_);
  next_ = (next_ + 1) % loops_.size();
  return loops_[next_].context->get_executor();
}

void IoContextPool::run(unsigned threads) {
  std::vector<std::jthread> workers;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    while (loops_.size() < std::max(threads, 1u)) add_loop();
    for (std::size_t i = 1; i < loops_.size(); ++i) {
      workers.emplace_back([context = loops_[i].context.get()] { context->run(); });
    }
  }
  // Declared after the workers, so the loops stop before the workers are joined, also when a
  // handler throws out of run().
  struct StopOnExit {
    IoContextPool& loops;
    ~StopOnExit() { loops.stop(); }
  } stop_on_exit{*this};
  first().run();
}

void IoContextPool::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  stopping_.request_stop();
  for (auto& loop : loops_) loop.context->stop();
}

}  // namespace quorvell::engine
