#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "agents/run_output.hpp"
#include "core/child_process.hpp"

namespace quorvell::engine::agents {

// Who ended a run before its tool did.
enum class StopReason { none, user, deleted, shutdown };

// Everything one run of a tool needs.
struct RunSetup {
  ChildSpec child;
  std::filesystem::path log_file;
  // Where Codex leaves its last reply, read instead of standard output.
  std::optional<std::filesystem::path> reply_file;
  std::chrono::seconds time_limit{30 * 60};
  std::chrono::seconds silence_limit{10 * 60};
};

// How a run ended, with what it kept of the output.
struct RunResult {
  ChildOutcome outcome;
  StopReason stop_reason = StopReason::none;
  std::string reply;
  std::vector<std::string> tail;
  bool truncated = false;
  std::optional<std::string> codex_thread;
  std::chrono::milliseconds duration{0};
};

// One tool run: the program in its own process group and one reader thread that takes its
// output, watches the limits and a stop request, ends the whole group and reports the result.
class AgentRun {
 public:
  using OnFinished = std::function<void(const RunResult&)>;

  // Starts the tool and the reader thread; `on_output` is called on that thread at most every
  // 5 s while output arrives, `on_finished` once at the end (also on that thread). The system
  // error's text when the log or the program cannot be opened.
  [[nodiscard]] static std::expected<std::shared_ptr<AgentRun>, std::string> start(
      RunSetup setup, std::function<void()> on_output, OnFinished on_finished);

  AgentRun(const AgentRun&) = delete;
  AgentRun& operator=(const AgentRun&) = delete;
  // Stops the run (as a shutdown) when it still goes, and waits for its thread.
  ~AgentRun();

  [[nodiscard]] pid_t pid() const { return pid_; }
  // True once the tool's group has ended, before the result is reported.
  [[nodiscard]] bool ended() const { return ended_.load(); }
  // The last line of output so far.
  [[nodiscard]] std::string last_line() const { return output_.last_line(); }

  // Asks the reader thread to end the group; the first reason given counts.
  void request_stop(StopReason reason);
  // Waits until the result has been reported.
  void wait_reported();

 private:
  AgentRun(RunSetup setup, Child child, RunOutput output, UniqueFd stop_fd);
  void read_until_end(const std::function<void()>& on_output, const OnFinished& on_finished);

  RunSetup setup_;
  Child child_;
  RunOutput output_;
  UniqueFd stop_fd_;
  pid_t pid_;
  std::atomic<StopReason> stop_reason_ = StopReason::none;
  std::atomic<bool> ended_ = false;
  std::mutex mutex_;
  std::condition_variable reported_changed_;
  bool reported_ = false;
  std::thread thread_;
};

}  // namespace quorvell::engine::agents
