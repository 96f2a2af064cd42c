/*
 * Tests run_workers, which runs tasks 0..count-1 through one handler per worker built by a
 * factory, and page_worker_count, which reads the worker count from an environment variable. A
 * Journal records under a mutex what each worker did. From it the tests check that each task runs
 * once, each worker takes its tasks in ascending order, and a failure surfaces as the lowest
 * failing task.
 */
#include "tool/ocr/page_workers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace quorvell::tool {
namespace {

// What the workers of one run did: the tasks each handled, in the order it handled them.
struct Journal {
  std::mutex mutex;
  // One list per possible worker index, sized kMaxPageWorkers, so that record can index by worker
  // number without growing the vector.
  std::vector<std::vector<int>> by_worker = std::vector<std::vector<int>>(kMaxPageWorkers);
  // Counts the factory calls, that is, the workers that were set up.
  int set_ups = 0;

  void record(int worker, int task) {
    const std::lock_guard lock(mutex);
    by_worker[static_cast<std::size_t>(worker)].push_back(task);
  }
  // Merges the lists regardless of worker. It is a multiset, so a task run twice shows up twice.
  std::multiset<int> all() {
    std::multiset<int> tasks;
    for (const auto& done : by_worker) tasks.insert(done.begin(), done.end());
    return tasks;
  }
};

// Handlers that record every task and throw `std::runtime_error("task N")` for the failing ones.
std::function<TaskHandler(int)> recording(Journal& journal, std::set<int> failing = {}) {
  // The journal is captured by reference and must outlive the run, while the failing set is copied
  // into each handler.
  return [&journal, failing](int worker) -> TaskHandler {
    {
      const std::lock_guard lock(journal.mutex);
      ++journal.set_ups;
    }
    return [&journal, failing, worker](int task) {
      journal.record(worker, task);
      if (failing.contains(task)) throw std::runtime_error("task " + std::to_string(task));
    };
  };
}

// With no tasks, one worker is still set up; otherwise no more workers are set up than there are
// tasks, for example 2 on 4 workers for 2 tasks.
TEST(RunWorkers, DoesEveryTaskOnceInAscendingOrderPerWorker) {
  for (const int workers : {1, 2, 4}) {
    for (const int count : {0, 1, 2, 7, 20}) {
      Journal journal;
      run_workers(count, workers, recording(journal));
      std::multiset<int> expected;
      for (int task = 0; task < count; ++task) expected.insert(task);
      EXPECT_EQ(journal.all(), expected) << workers << " workers, " << count << " tasks";
      for (const auto& done : journal.by_worker) EXPECT_TRUE(std::ranges::is_sorted(done));
      // No more workers than tasks: each one set up costs a recogniser.
      EXPECT_EQ(journal.set_ups, std::clamp(count, 1, workers));
    }
  }
}

std::string failure_of(const std::function<void()>& run) {
  try {
    run();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "nothing thrown";
}

// With one worker, tasks run in order and stop at the first failure, so exactly first + 1 tasks
// are done, capped at 20. With four workers, later tasks may also finish, so only the tasks below
// the lowest failure are checked. For {5, 3}, "task 3" is the one thrown.
TEST(RunWorkers, TheLowestFailedTaskWinsAndEveryTaskBeforeItIsDone) {
  const struct {
    std::set<int> failing;
    std::string thrown;
  } cases[] = {
      {{3}, "task 3"}, {{5, 3}, "task 3"}, {{0, 19}, "task 0"}, {{19}, "task 19"}, {{}, ""},
  };
  for (const auto& c : cases) {
    for (const int workers : {1, 4}) {
      Journal journal;
      std::string thrown;
      try {
        run_workers(20, workers, recording(journal, c.failing));
      } catch (const std::runtime_error& error) {
        thrown = error.what();
      }
      EXPECT_EQ(thrown, c.thrown) << workers << " workers";
      // With no failures, 20 stands for "all tasks".
      const int first = c.failing.empty() ? 20 : *c.failing.begin();
      const auto done = journal.all();
      for (int task = 0; task < first; ++task) EXPECT_EQ(done.count(task), 1u) << task;
      if (workers == 1) {
        EXPECT_EQ(done.size(), static_cast<std::size_t>(std::min(first + 1, 20)));
      }
    }
  }
}

// A helper whose setup throws (worker 1) or returns an empty handler (worker 2) is ignored, and
// the others still do all 7 tasks. Worker 0 is the caller, and its setup failure is thrown.
TEST(RunWorkers, OnlyTheCallingWorkersSetUpFailureIsReported) {
  Journal journal;
  const auto helpers_fail = [&](int worker) -> TaskHandler {
    if (worker == 1) throw std::runtime_error("no recogniser");
    if (worker == 2) return {};
    return recording(journal)(worker);
  };
  EXPECT_EQ(failure_of([&] { run_workers(7, 4, helpers_fail); }), "nothing thrown");
  EXPECT_EQ(journal.all(), (std::multiset<int>{0, 1, 2, 3, 4, 5, 6}));

  const auto caller_fails = [&](int worker) -> TaskHandler {
    if (worker == 0) throw std::runtime_error("no recogniser");
    return recording(journal, {1})(worker);
  };
  EXPECT_EQ(failure_of([&] { run_workers(7, 4, caller_fails); }), "no recogniser");
}

// Only the exact digit strings from 1 to 4 are taken. Anything else falls back to the unset count,
// which lies in 1..kMaxPageWorkers: zero, five, a negative, trailing characters, an empty value or
// a leading space. setenv and unsetenv change the environment of the whole process, so the
// variable is cleared again at the end.
TEST(PageWorkerCount, TakesAWholeNumberFromOneToFourElseTheProcessors) {
  unsetenv(kPageWorkersVariable);
  const int processors = page_worker_count();
  EXPECT_GE(processors, 1);
  EXPECT_LE(processors, kMaxPageWorkers);
  const struct {
    const char* value;
    int workers;
  } cases[] = {{"1", 1}, {"2", 2}, {"4", 4},           {"0", processors},  {"5", processors},
               {"-1", processors}, {"2x", processors}, {"", processors},  {" 3", processors}};
  for (const auto& c : cases) {
    setenv(kPageWorkersVariable, c.value, 1);
    EXPECT_EQ(page_worker_count(), c.workers) << '"' << c.value << '"';
  }
  unsetenv(kPageWorkersVariable);
}

}  // namespace
}  // namespace quorvell::tool
