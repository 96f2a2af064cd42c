#include "daemon_health/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace quorvell::daemon_health {
namespace {

// glibc 2.36's <sys/pidfd.h> lacks its extern "C" block (fixed in glibc 2.37), so C++ cannot
// link its wrappers; the system calls are made directly until Debian ships a newer glibc.
int open_pidfd(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}
void send_signal(int pidfd, int signal_number) {
  (void)::syscall(SYS_pidfd_send_signal, pidfd, signal_number, nullptr, 0);
}

std::string system_error_text(int error_number) {
  return std::error_code(error_number, std::generic_category()).message();
}

// Closes a descriptor at scope exit unless released.
class OwnedFd {
 public:
  explicit OwnedFd(int fd = -1) : fd_(fd) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() { reset(); }
  [[nodiscard]] int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// What exec wants as argv: the program, its arguments and a closing null. Exec does not
// write to them; the pointers are only non-const in its declaration.
std::vector<char*> argument_vector(const std::string& program,
                                   const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// posix_spawn's attribute and file-action objects, released together.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
    // Threads of a GUI program often block signals; the child must start with a clean slate.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }

  void send_output_to(int out_fd, int err_fd) {
    posix_spawn_file_actions_adddup2(&actions_, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions_, err_fd, STDERR_FILENO);
  }

  // Starts the program; `search_path` looks it up on the shell's PATH.
  std::expected<pid_t, std::string> start(const std::string& program,
                                          const std::vector<std::string>& arguments,
                                          char* const* environment, bool search_path) {
    // Descriptors that some library opened without close-on-exec must not leak into the child.
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    auto argv = argument_vector(program, arguments);
    pid_t pid = -1;
    const int error =
        search_path
            ? posix_spawnp(&pid, program.c_str(), &actions_, &attributes_, argv.data(), environment)
            : posix_spawn(&pid, program.c_str(), &actions_, &attributes_, argv.data(), environment);
    if (error != 0) return std::unexpected(system_error_text(error));
    return pid;
  }

 private:
  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
};

// The inherited environment with `overrides` set on top, as "NAME=value" texts.
std::vector<std::string> merged_environment(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> merged;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const auto name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [key, value] : overrides) replaced = replaced || key == name;
    if (!replaced) merged.emplace_back(text);
  }
  for (const auto& [key, value] : overrides) merged.push_back(key + "=" + value);
  return merged;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

pid_t wait_for(pid_t pid, int* status) {
  pid_t result = -1;
  do {
    result = ::waitpid(pid, status, 0);
  } while (result < 0 && errno == EINTR);
  return result;
}

// Starts `program` like SpawnSetup does, and also asks the kernel to send it SIGTERM when the
// thread that started it ends, which posix_spawn cannot: an engine must not outlive a shell
// that died without running its exit (a lost display ends GTK programs at once). Between fork
// and exec only async-signal-safe calls are made; an exec failure comes back through a pipe.
std::expected<pid_t, std::string> start_tied_to_this_thread(
    const std::string& program, const std::vector<std::string>& arguments, char* const* envp,
    int output_fd) {
  const auto argv = argument_vector(program, arguments);
  std::array<int, 2> report{-1, -1};
  if (::pipe2(report.data(), O_CLOEXEC) != 0) return std::unexpected(system_error_text(errno));
  OwnedFd report_read(report[0]);
  OwnedFd report_write(report[1]);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return std::unexpected(system_error_text(errno));
  if (pid == 0) {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
      (void)::sigaction(signal_number, &default_action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    (void)::sigprocmask(SIG_SETMASK, &none, nullptr);
    (void)::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);  // the parent died before the signal was set
    const int input = ::open("/dev/null", O_RDONLY);
    if (input >= 0) (void)::dup2(input, STDIN_FILENO);
    if (output_fd >= 0) {
      (void)::dup2(output_fd, STDOUT_FILENO);
      (void)::dup2(output_fd, STDERR_FILENO);
    }
    // Everything else closes on exec, the report pipe included.
    (void)::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(program.c_str(), argv.data(), envp);
    const int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  report_write.reset();
  int error = 0;
  ssize_t got = -1;
  do {
    got = ::read(report_read.get(), &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(sizeof error)) return pid;
  (void)wait_for(pid, nullptr);
  return std::unexpected(system_error_text(error));
}

// Reads both pipes until the child closes them, without letting either one fill up.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{pollfd{out_fd, POLLIN, 0}, pollfd{err_fd, POLLIN, 0}};
  std::array<std::string*, 2> sinks{&out, &err};
  std::array<char, 4096> buffer{};
  int open_count = 2;
  while (open_count > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        fds[i].fd = -1;
        --open_count;
        continue;
      }
      sinks[i]->append(buffer.data(), static_cast<std::size_t>(got));
    }
  }
}

}  // namespace

std::expected<ChildProcess, std::string> ChildProcess::spawn(const SpawnRequest& request) {
  OwnedFd log(request.output_log ? ::open(request.output_log->c_str(),
                                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666)
                                 : -1);
  auto environment = merged_environment(request.environment);
  auto environment_pointers = pointers_to(environment);
  const auto pid = start_tied_to_this_thread(request.program.string(), request.arguments,
                                             environment_pointers.data(), log.get());
  if (!pid) return std::unexpected(pid.error());
  // Nobody else reaps this child, so its id cannot be recycled before the descriptor exists.
  return ChildProcess(*pid, open_pidfd(*pid));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::exchange(other.pidfd_, -1)),
      reaped_(std::exchange(other.reaped_, true)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    if (pidfd_ >= 0) ::close(pidfd_);
    pid_ = std::exchange(other.pid_, -1);
    pidfd_ = std::exchange(other.pidfd_, -1);
    reaped_ = std::exchange(other.reaped_, true);
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  if (pidfd_ >= 0) ::close(pidfd_);
}

std::expected<bool, std::string> ChildProcess::try_wait() {
  if (reaped_) return true;
  pid_t result = -1;
  do {
    result = ::waitpid(pid_, nullptr, WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result < 0) return std::unexpected(system_error_text(errno));
  reaped_ = result == pid_;
  return reaped_;
}

void ChildProcess::kill_and_wait() {
  if (reaped_) return;
  if (pidfd_ >= 0) {
    send_signal(pidfd_, SIGKILL);
  } else {
    (void)::kill(pid_, SIGKILL);
  }
  (void)wait_for(pid_, nullptr);
  reaped_ = true;
}

std::expected<FinishedRun, std::string> run_to_end(const std::string& program,
                                                   const std::vector<std::string>& arguments) {
  std::array<int, 2> out{-1, -1};
  std::array<int, 2> err{-1, -1};
  if (::pipe2(out.data(), O_CLOEXEC) != 0) return std::unexpected(system_error_text(errno));
  OwnedFd out_read(out[0]);
  OwnedFd out_write(out[1]);
  if (::pipe2(err.data(), O_CLOEXEC) != 0) return std::unexpected(system_error_text(errno));
  OwnedFd err_read(err[0]);
  OwnedFd err_write(err[1]);

  SpawnSetup setup;
  setup.send_output_to(out_write.get(), err_write.get());
  const auto pid = setup.start(program, arguments, environ, /*search_path=*/true);
  if (!pid) return std::unexpected(pid.error());
  out_write.reset();
  err_write.reset();

  FinishedRun run;
  drain(out_read.get(), err_read.get(), run.standard_output, run.standard_error);
  int status = 0;
  if (wait_for(*pid, &status) == *pid && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

std::expected<void, std::string> spawn_detached(const std::string& program,
                                                const std::vector<std::string>& arguments) {
  SpawnSetup setup;
  const auto pid = setup.start(program, arguments, environ, /*search_path=*/true);
  if (!pid) return std::unexpected(pid.error());
  std::thread([child = *pid] { (void)wait_for(child, nullptr); }).detach();
  return {};
}

}  // namespace quorvell::daemon_health
