#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>

namespace quorvell::platform {
namespace {

using namespace std::chrono_literals;

TEST(Runtime, RunsBlockingTasksSideBySide) {
  Runtime runtime(4);
  // Each task waits for all the others: this only finishes if they run at the same time.
  std::latch all_started(4);
  std::atomic<int> finished = 0;
  for (int i = 0; i < 4; ++i) {
    runtime.spawn([&] {
      all_started.arrive_and_wait();
      ++finished;
    });
  }
  runtime.shutdown();
  EXPECT_EQ(finished.load(), 4);
}

TEST(Runtime, QueuesTasksBeyondTheWorkerLimitAndRunsThemAll) {
  Runtime runtime(2);
  std::atomic<int> finished = 0;
  for (int i = 0; i < 50; ++i) runtime.spawn([&] { ++finished; });
  runtime.shutdown();
  EXPECT_EQ(finished.load(), 50);
}

TEST(Runtime, SleepEndsEarlyWhenShuttingDown) {
  Runtime runtime;
  std::promise<bool> slept_fully;
  runtime.spawn([&] { slept_fully.set_value(runtime.sleep_for(1h)); });
  std::this_thread::sleep_for(20ms);  // let the task start sleeping; not a timing assertion
  runtime.shutdown();
  EXPECT_FALSE(slept_fully.get_future().get());
  EXPECT_TRUE(Runtime().sleep_for(1ms));
}

TEST(Runtime, DropsTasksSpawnedAfterShutdown) {
  Runtime runtime;
  runtime.shutdown();
  bool ran = false;
  runtime.spawn([&] { ran = true; });
  runtime.shutdown();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quorvell::platform
