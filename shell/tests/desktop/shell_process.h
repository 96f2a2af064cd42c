#pragma once
// The real quorvell-desktop, started by a desktop test in a temporary home.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvell::testing {

class ShellProcess {
 public:
  // Starts `program` with `arguments` and the test's environment plus `environment`.
  ShellProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment);
  ShellProcess(const ShellProcess&) = delete;
  ShellProcess& operator=(const ShellProcess&) = delete;
  // Ends the process if it still runs.
  ~ShellProcess();

  [[nodiscard]] bool started() const { return pid_ > 0; }
  // The exit status once the process ended within `limit`; nullopt while it runs or when a
  // signal ended it.
  [[nodiscard]] std::optional<int> wait_exit(std::chrono::milliseconds limit);
  [[nodiscard]] bool running();

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace quorvell::testing
