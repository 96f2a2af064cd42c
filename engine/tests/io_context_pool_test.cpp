// The engine's event loops: one thread per loop, work spread over all of them, and a stop that
// ends serving from any thread.
#include "net/io_context_pool.hpp"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <future>
#include <map>
#include <set>
#include <thread>

namespace quorvell::engine::testing {
namespace {

namespace net = boost::asio;

TEST(IoContextPool, EachLoopRunsOnOneThreadOfItsOwn) {
  constexpr unsigned kThreads = 3;
  IoContextPool loops;
  std::thread runner([&loops] { loops.run(kThreads); });
  // Work on the first loop runs only once run() has set up every loop.
  std::promise<void> started;
  net::post(loops.first(), [&started] { started.set_value(); });
  started.get_future().wait();

  std::mutex mutex;
  std::map<std::size_t, std::set<std::thread::id>> threads_of_turn;
  std::vector<std::future<void>> done;
  for (std::size_t task = 0; task < 4 * kThreads; ++task) {
    auto finished = std::make_shared<std::promise<void>>();
    done.push_back(finished->get_future());
    net::post(loops.next_executor(), [&, turn = task % kThreads, finished] {
      std::lock_guard lock(mutex);
      threads_of_turn[turn].insert(std::this_thread::get_id());
      finished->set_value();
    });
  }
  for (auto& task : done) task.wait();
  std::set<std::thread::id> all;
  for (const auto& [turn, threads] : threads_of_turn) {
    EXPECT_EQ(threads.size(), 1u) << "loop " << turn << " ran on several threads";
    all.insert(threads.begin(), threads.end());
  }
  EXPECT_EQ(all.size(), kThreads);
  EXPECT_FALSE(all.contains(std::this_thread::get_id()));

  loops.stop();
  runner.join();
}

TEST(IoContextPool, StopEndsRunFromAnyThreadAlsoBeforeItStarts) {
  {
    IoContextPool loops;
    loops.stop();
    loops.run(2);  // returns at once
  }
  IoContextPool loops;
  std::promise<void> started;
  std::thread runner([&loops] { loops.run(2); });
  net::post(loops.first(), [&started] { started.set_value(); });
  started.get_future().wait();
  std::thread([&loops] { loops.stop(); }).join();
  runner.join();
}

}  // namespace
}  // namespace quorvell::engine::testing
