#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvell::engine {

// A file descriptor closed when it goes out of scope.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }
  [[nodiscard]] int get() const { return fd_; }
  void reset(int fd = -1);

 private:
  int fd_;
};

// What to start: an absolute program path (never searched), its arguments after argv[0], the
// whole environment as "NAME=value" texts and the working folder (empty keeps the engine's).
struct ChildSpec {
  std::filesystem::path program = {};
  std::vector<std::string> arguments = {};
  std::vector<std::string> environment = {};
  std::filesystem::path working_folder = {};
  // Added to the engine's scheduling niceness (0 keeps it), for work that must yield to requests.
  int niceness = 0;
};

enum class OutputStream { standard_output, standard_error };

// When the engine ends a running child: an absolute deadline, a longest silence, a descriptor
// that becomes readable when someone asks it to stop, and how long the group gets between
// SIGTERM and SIGKILL.
struct ChildLimits {
  std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt;
  std::optional<std::chrono::milliseconds> silence = std::nullopt;
  int stop_fd = -1;
  std::chrono::milliseconds grace = std::chrono::seconds(5);
};

enum class ChildEnd { exited, time_limit, silence_limit, stopped };

// How a child ended: why the engine let it go, and its exit code (nullopt when a signal ended
// it, and then that signal's number when the child ended by itself).
struct ChildOutcome {
  ChildEnd cause = ChildEnd::exited;
  std::optional<int> exit_code;
  std::optional<int> signal;
};

// A program started in its own session and process group, with standard input from the null
// device, standard output and error on pipes and no other descriptor inherited. It is watched
// through a pid descriptor; the leader is reaped only after its whole group was signalled, so the
// group id cannot have been handed to another process in between.
class Child {
 public:
  // Starts `spec`; the system error's text when it cannot (a missing program, a bad folder).
  [[nodiscard]] static std::expected<Child, std::string> start(const ChildSpec& spec);

  Child(Child&& other) noexcept;
  Child& operator=(Child&&) = delete;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // A child still running is ended at once: SIGKILL to its group, then reaped.
  ~Child();

  [[nodiscard]] pid_t pid() const { return pid_; }

  // Hands every chunk of output to `on_output` until the program ends or a limit or the stop
  // descriptor ends it. Whichever way, the group gets SIGTERM, up to `grace` to close its pipes,
  // then SIGKILL, and the leader is reaped.
  ChildOutcome run(const std::function<void(OutputStream, std::string_view)>& on_output,
                   const ChildLimits& limits);

 private:
  Child(pid_t pid, UniqueFd pidfd, UniqueFd out, UniqueFd err);
  void end_group_and_reap(const std::function<void(OutputStream, std::string_view)>& on_output,
                          std::chrono::milliseconds grace);

  pid_t pid_ = -1;
  UniqueFd pidfd_;
  UniqueFd out_;
  UniqueFd err_;
  std::optional<int> exit_code_;
  std::optional<int> signal_;
  bool reaped_ = false;
};

// A program run to its end with its output collected.
struct CapturedRun {
  std::optional<int> exit_code;
  // The signal that ended the program by no doing of the engine's.
  std::optional<int> signal;
  std::string standard_output;
  std::string standard_error;
  bool timed_out = false;

  [[nodiscard]] bool succeeded() const { return !timed_out && exit_code == 0; }
};

// Runs `spec` for at most `time_limit`, keeping the first `output_limit` bytes of each stream
// (the rest is read and dropped); the system error's text when it cannot start.
[[nodiscard]] std::expected<CapturedRun, std::string> run_captured(
    const ChildSpec& spec, std::chrono::milliseconds time_limit, std::size_t output_limit);

// The engine's own environment as "NAME=value" texts without any QUORVELL_* variable and without
// the names in `overrides`, which are then added with their values.
[[nodiscard]] std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& overrides);

// The start time of process `pid` in clock ticks since boot (field 22 of /proc/<pid>/stat), or
// nullopt when no such process exists; together with the id it names one process for good.
[[nodiscard]] std::optional<long long> process_start_ticks(pid_t pid);

}  // namespace quorvell::engine
