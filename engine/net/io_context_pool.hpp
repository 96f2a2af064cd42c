#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace quorvell::engine {

// The engine's event loops: one single-threaded io_context per serving thread, as a web server
// runs one worker per core. Each connection lives on one loop, so its handlers never run at
// the same time and need no strand, and threads never contend for one shared queue. What
// connections share (database, caches, the live-event audience) has its own locks. Work that
// may wait (the disk, another service) runs on separate worker threads, so that no loop
// stalls the connections it serves.
class IoContextPool {
 public:
  // Waiting work is mostly idle time, so a few more threads than cores do no harm.
  static constexpr std::size_t kWaitingThreads = 4;
  // Requests to model providers wait for seconds or minutes each; many may be in flight.
  static constexpr std::size_t kOutboundThreads = 16;

  IoContextPool();
  ~IoContextPool();
  IoContextPool(const IoContextPool&) = delete;
  IoContextPool& operator=(const IoContextPool&) = delete;

  // The first loop, which exists before run(): for the listening socket and signals.
  [[nodiscard]] boost::asio::io_context& first() { return *first_; }
  // The loop for the next connection, each in turn. Safe from any thread.
  [[nodiscard]] boost::asio::any_io_executor next_executor();

  // The threads for work that may wait; they run from construction to destruction.
  [[nodiscard]] boost::asio::thread_pool::executor_type waiting_executor() {
    return waiting_.get_executor();
  }

  // The threads for requests that wait on a model provider.
  [[nodiscard]] boost::asio::thread_pool::executor_type outbound_executor() {
    return outbound_.get_executor();
  }

  // Stopped by stop(): work that outlives a request (an event stream's producer) ends on it.
  [[nodiscard]] std::stop_token stopping() const { return stopping_.get_token(); }

  // Runs `threads` loops (at least one), the first on the calling thread, until stop().
  void run(unsigned threads);
  // Makes run() return; safe from any thread, also before run().
  void stop();

 private:
  struct Loop {
    std::unique_ptr<boost::asio::io_context> context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keep_running;
  };
  void add_loop();

  std::mutex mutex_;
  std::vector<Loop> loops_;
  // Kept apart from loops_, which run() grows while other threads may ask for the first loop.
  boost::asio::io_context* first_;
  std::size_t next_ = 0;
  bool stopped_ = false;
  std::stop_source stopping_;
  // Declared after the loops so that it is joined first: a finishing job may still post its
  // answer to a loop.
  boost::asio::thread_pool waiting_{kWaitingThreads};
  boost::asio::thread_pool outbound_{kOutboundThreads};
};

}  // namespace quorvell::engine
