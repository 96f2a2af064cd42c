#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvell::daemon_health {

// What to start: an executable path (not searched on PATH), its arguments, variables set on top
// of the inherited environment, and the file its standard output and error are appended to.
struct SpawnRequest {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;
  // Opened for appending (created 0666 before the umask); both streams stay inherited when
  // it cannot be opened.
  std::optional<std::filesystem::path> output_log;
};

// A started child process, held through a pid file descriptor so that signals can never reach a
// recycled process id. Destroying it neither kills nor waits (the process keeps running).
class ChildProcess {
 public:
  // Starts `request` with standard input from /dev/null, no inherited descriptors besides the
  // three standard ones, default signal dispositions and an empty signal mask; or the system
  // error's text. The child gets SIGTERM when the calling thread ends, so call it from a thread
  // that lives as long as the child should (the runtime's workers and the main thread do).
  [[nodiscard]] static std::expected<ChildProcess, std::string> spawn(const SpawnRequest& request);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  [[nodiscard]] pid_t pid() const { return pid_; }
  // A pid file descriptor that becomes readable when the child ends; owned by this object.
  [[nodiscard]] int pidfd() const { return pidfd_; }

  // True when the child has ended (it is then reaped), false while it runs; the system error's
  // text when the question fails.
  [[nodiscard]] std::expected<bool, std::string> try_wait();

  // Sends SIGKILL and waits for the child to end, ignoring errors (it may be gone already).
  void kill_and_wait();

 private:
  ChildProcess(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}

  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool reaped_ = false;
};

// The outcome of a program run to its end.
struct FinishedRun {
  std::optional<int> exit_code;  // nullopt when a signal ended it
  std::string standard_output;
  std::string standard_error;

  [[nodiscard]] bool succeeded() const { return exit_code == 0; }
};

// Runs `program` (searched on PATH) with `arguments` and standard input from /dev/null, collects
// both output streams and waits for it; the system error's text when it cannot be started.
[[nodiscard]] std::expected<FinishedRun, std::string> run_to_end(
    const std::string& program, const std::vector<std::string>& arguments);

// Starts `program` (searched on PATH) without waiting; a background thread reaps it so that no
// zombie is left. The system error's text when it cannot be started.
[[nodiscard]] std::expected<void, std::string> spawn_detached(
    const std::string& program, const std::vector<std::string>& arguments);

}  // namespace quorvell::daemon_health
