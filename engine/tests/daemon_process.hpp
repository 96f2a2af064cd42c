#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace quorvell::engine::testing {

// The quorvell-daemon program built beside the tests (or in $QUORVELL_BUILD_DIR/bin).
[[nodiscard]] std::string daemon_path();

// The whole content of a file; empty when it cannot be read.
[[nodiscard]] std::string read_file(const std::filesystem::path& file);

// The daemon as a child process with QUORVELL_HOME/HOST/PORT, the test's environment (with
// `extra` variables set on top) and its output in stdout.log and stderr.log under `logs`.
// Killed with SIGKILL at the end when still running.
class Daemon {
 public:
  Daemon(const std::filesystem::path& home, std::uint16_t port, const std::filesystem::path& logs,
         const std::map<std::string, std::string>& extra = {});
  ~Daemon();
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  // True once health answers; false when the process ended or 60 s passed.
  bool wait_healthy();
  // Waits for the process to end; its exit status, or -1 when a signal ended it.
  int wait_exit();
  void signal(int number);

 private:
  pid_t pid_ = -1;
  int exit_status_ = -1;
  std::uint16_t port_;
  std::filesystem::path logs_;
};

}  // namespace quorvell::engine::testing
