/*
 * Runs the daemon program as a child process for tests and tracks it until it ends. The
 * constructor builds the child's environment, redirects its input and output, and starts it with
 * posix_spawn. wait_healthy polls the health endpoint and uses a non-blocking waitpid to notice a
 * child that already ended. wait_exit reaps the child, and the destructor kills and reaps any
 * child still recorded. pid_ becomes -1 once the child is reaped, and exit_status_ then holds its
 * exit code, or -1 when a signal ended it.
 */
#include "daemon_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "test_support.hpp"

extern char** environ;

namespace quorvell::engine::testing {

using boost::beast::http::verb;

std::string daemon_path() {
  // The build directory from the environment is used only when it actually holds the program;
  // otherwise the built-in QUORVELL_DAEMON_PATH is returned.
  if (const char* build = std::getenv("QUORVELL_BUILD_DIR")) {
    auto candidate = std::filesystem::path(build) / "bin" / "quorvell-daemon";
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return QUORVELL_DAEMON_PATH;
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

Daemon::Daemon(const std::filesystem::path& home, std::uint16_t port, const std::filesystem::path& logs,
               const std::map<std::string, std::string>& extra)
    : port_(port), logs_(logs) {
  std::vector<std::string> variables = {"QUORVELL_HOME=" + home.string(), "QUORVELL_HOST=127.0.0.1",
                                        "QUORVELL_PORT=" + std::to_string(port),
                                        "QUORVELL_WEB_DIST_DIR=" + (logs / "no-page").string()};
  for (const auto& [name, value] : extra) variables.push_back(name + "=" + value);
  // Inherited entries come next, minus every QUORVELL_ variable and every name given in extra, so
  // the values set above are the only ones the child gets for those names.
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    const std::string name(entry.substr(0, entry.find('=')));
    if (!name.starts_with("QUORVELL_") && !extra.contains(name)) variables.emplace_back(entry);
  }
  std::vector<char*> envp;
  // envp points into the strings held by variables, so those strings must stay alive until
  // posix_spawn returns.
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdin reads /dev/null, and stdout and stderr are appended to, so a second daemon given the
  // same logs keeps the earlier output.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (logs / "stdout.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, (logs / "stderr.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  std::string program = daemon_path();
  char* argv[] = {program.data(), nullptr};
  int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
}

Daemon::~Daemon() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    (void)wait_exit();
  }
}

bool Daemon::wait_healthy() {
  // 600 tries spaced 100 ms apart give the limit of about 60 s.
  for (int i = 0; i < 600; ++i) {
    int status = 0;
    // A child reaped here has already ended, so its status is stored and the wait fails at once
    // instead of polling on.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return false;
    }
    try {
      if (http_request(port_, verb::get, "/api/v1/health").status == 200) return true;
    } catch (const std::exception&) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

int Daemon::wait_exit() {
  // An already reaped child returns the stored status, so calling again after the destructor's
  // kill or a finished wait does not block.
  if (pid_ <= 0) return exit_status_;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return exit_status_;
}

void Daemon::signal(int number) { ::kill(pid_, number); }

}  // namespace quorvell::engine::testing
