/*
 * Runs a program with posix_spawn, passing an environment built from the test's own environ with
 * the given entries overriding it. running() polls waitpid without blocking and remembers the end
 * and status; wait_exit polls it every 20 ms, and the destructor sends SIGTERM, then SIGKILL after
 * five seconds.
 */
#include "tests/desktop/shell_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace quorvell::testing {

ShellProcess::ShellProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string line = *entry;
    const auto equals = line.find('=');
    // Entries without '=' are dropped; later in the loop below, `environment` overrides same-named
    // keys.
    if (equals != std::string::npos) merged[line.substr(0, equals)] = line.substr(equals + 1);
  }
  for (const auto& [key, value] : environment) merged[key] = value;
  std::vector<std::string> lines;
  for (const auto& [key, value] : merged) lines.push_back(key + "=" + value);

  // argv[0] is the program path; the strings outlive the spawn call, so the pointers stay valid.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& line : lines) envp.push_back(line.data());
  envp.push_back(nullptr);
  // posix_spawn does not search PATH, so `program` must be a path.
  if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
    pid_ = -1;
  }
}

ShellProcess::~ShellProcess() {
  if (pid_ <= 0 || !running()) return;
  kill(pid_, SIGTERM);
  // wait_exit gives nullopt both on a timeout and on a signal death, so running() decides whether
  // SIGKILL is still needed.
  if (!wait_exit(std::chrono::seconds(5)) && running()) {
    kill(pid_, SIGKILL);
    // Blocks until the killed process is reaped.
    waitpid(pid_, &status_, 0);
  }
}

bool ShellProcess::running() {
  if (pid_ <= 0 || ended_) return false;
  // Once reaped, ended_ stays true so waitpid is not called again for this pid.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

std::optional<int> ShellProcess::wait_exit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A signal death or a still running process gives nullopt.
  if (!ended_ || !WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

}  // namespace quorvell::testing
