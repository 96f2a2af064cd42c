#include "core/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

extern char** environ;

namespace quorvell::engine {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPipeSize = 1 << 20;
constexpr std::size_t kReadSize = 1 << 20;
// A child writing many small pieces would wake the reader for each of them, and the wake-ups
// cost more than the bytes. After a read smaller than this the reader pauses briefly, so the
// pipe gathers a larger piece; the pause is far below anything a person would notice.
constexpr std::size_t kSmallRead = 256 << 10;
constexpr auto kGatherPause = std::chrono::microseconds(500);

std::string system_error_text(int error_number) {
  return std::error_code(error_number, std::generic_category()).message();
}

// glibc 2.36's <sys/pidfd.h> lacks its extern "C" block, so the system call is made directly.
int open_pidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// posix_spawn's attribute and file-action objects, released together.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }

  // A new session (and so its own process group), default signal handling, nothing blocked,
  // input from the null device, output to the two pipe ends, every other descriptor closed.
  void prepare(int out_fd, int err_fd, const std::filesystem::path& folder) {
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    posix_spawnattr_setflags(&attributes_,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions_, err_fd, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
  }

  [[nodiscard]] std::expected<pid_t, std::string> spawn(const ChildSpec& spec) {
    std::vector<char*> argv;
    std::string program = spec.program.string();
    argv.push_back(program.data());
    std::vector<std::string> arguments = spec.arguments;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = spec.environment;
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int error =
        posix_spawn(&pid, program.c_str(), &actions_, &attributes_, argv.data(), envp.data());
    if (error != 0) return std::unexpected(system_error_text(error));
    return pid;
  }

 private:
  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
};

std::expected<std::array<UniqueFd, 2>, std::string> make_pipe() {
  std::array<int, 2> ends{-1, -1};
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) return std::unexpected(system_error_text(errno));
  (void)::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  // A larger pipe lets a busy program write on while the engine takes the last chunk.
  (void)::fcntl(ends[0], F_SETPIPE_SZ, kPipeSize);
  return std::array<UniqueFd, 2>{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

int milliseconds_until(std::optional<Clock::time_point> when) {
  if (!when) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*when - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

std::optional<Clock::time_point> earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// Reads what one pipe holds now; false once it reached its end (the descriptor is then closed).
bool read_available(UniqueFd& fd, OutputStream stream,
                    const std::function<void(OutputStream, std::string_view)>& on_output) {
  thread_local std::vector<char> buffer(kReadSize);
  for (int round = 0; round < 4; ++round) {
    const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    if (got > 0) {
      on_output(stream, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    fd.reset();
    return false;
  }
  return true;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) reset(std::exchange(other.fd_, -1));
  return *this;
}

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::expected<Child, std::string> Child::start(const ChildSpec& spec) {
  auto out = make_pipe();
  if (!out) return std::unexpected(out.error());
  auto err = make_pipe();
  if (!err) return std::unexpected(err.error());
  SpawnSetup setup;
  setup.prepare((*out)[1].get(), (*err)[1].get(), spec.working_folder);
  auto pid = setup.spawn(spec);
  if (!pid) return std::unexpected(pid.error());
  // posix_spawn cannot lower the priority itself; the child's threads start after this.
  if (spec.niceness != 0) {
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(*pid), ::getpriority(PRIO_PROCESS, 0) + spec.niceness);
  }
  // Nobody else reaps this child, so its id cannot be recycled before the descriptor exists.
  return Child(*pid, UniqueFd(open_pidfd(*pid)), std::move((*out)[0]), std::move((*err)[0]));
}

Child::Child(pid_t pid, UniqueFd pidfd, UniqueFd out, UniqueFd err)
    : pid_(pid), pidfd_(std::move(pidfd)), out_(std::move(out)), err_(std::move(err)) {}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::move(other.pidfd_)),
      out_(std::move(other.out_)),
      err_(std::move(other.err_)),
      exit_code_(other.exit_code_),
      signal_(other.signal_),
      reaped_(std::exchange(other.reaped_, true)) {}

Child::~Child() {
  if (reaped_ || pid_ <= 0) return;
  (void)::kill(-pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

ChildOutcome Child::run(const std::function<void(OutputStream, std::string_view)>& on_output,
                        const ChildLimits& limits) {
  ChildOutcome outcome;
  auto last_output = Clock::now();
  std::size_t gathered = 0;
  auto counted_output = [&](OutputStream stream, std::string_view bytes) {
    gathered += bytes.size();
    on_output(stream, bytes);
  };
  bool leader_running = true;
  while (leader_running) {
    if (gathered > 0 && gathered < kSmallRead) std::this_thread::sleep_for(kGatherPause);
    gathered = 0;
    const auto silence_deadline =
        limits.silence ? std::optional(last_output + *limits.silence) : std::nullopt;
    std::array<pollfd, 4> fds{pollfd{out_.get(), POLLIN, 0}, pollfd{err_.get(), POLLIN, 0},
                              pollfd{pidfd_.get(), POLLIN, 0}, pollfd{limits.stop_fd, POLLIN, 0}};
    const int ready =
        ::poll(fds.data(), fds.size(), milliseconds_until(earliest(limits.deadline, silence_deadline)));
    if (ready < 0 && errno != EINTR) break;
    if (fds[0].revents != 0 && read_available(out_, OutputStream::standard_output, counted_output)) {
      last_output = Clock::now();
    }
    if (fds[1].revents != 0 && read_available(err_, OutputStream::standard_error, counted_output)) {
      last_output = Clock::now();
    }
    if (fds[2].revents != 0) {
      leader_running = false;
    } else if (fds[3].revents != 0) {
      outcome.cause = ChildEnd::stopped;
      break;
    } else if (limits.deadline && Clock::now() >= *limits.deadline) {
      outcome.cause = ChildEnd::time_limit;
      break;
    } else if (silence_deadline && Clock::now() >= *silence_deadline) {
      outcome.cause = ChildEnd::silence_limit;
      break;
    }
  }
  end_group_and_reap(on_output, limits.grace);
  outcome.exit_code = outcome.cause == ChildEnd::exited ? exit_code_ : std::nullopt;
  outcome.signal = outcome.cause == ChildEnd::exited ? signal_ : std::nullopt;
  return outcome;
}

void Child::end_group_and_reap(const std::function<void(OutputStream, std::string_view)>& on_output,
                               std::chrono::milliseconds grace) {
  // The leader, even when it has exited, stays a zombie member of its group until reaped, so
  // the group id still names this group for both signals.
  (void)::kill(-pid_, SIGTERM);
  auto drain_until = [&](Clock::time_point until) {
    while (out_.get() >= 0 || err_.get() >= 0) {
      std::array<pollfd, 2> fds{pollfd{out_.get(), POLLIN, 0}, pollfd{err_.get(), POLLIN, 0}};
      const int ready = ::poll(fds.data(), fds.size(), milliseconds_until(until));
      if (ready == 0) return;
      if (ready < 0 && errno != EINTR) return;
      if (fds[0].revents != 0) (void)read_available(out_, OutputStream::standard_output, on_output);
      if (fds[1].revents != 0) (void)read_available(err_, OutputStream::standard_error, on_output);
    }
  };
  drain_until(Clock::now() + grace);
  (void)::kill(-pid_, SIGKILL);
  // A process that left the group (its own setsid) may still hold a pipe; it is not waited for.
  drain_until(Clock::now() + std::chrono::seconds(1));
  out_.reset();
  err_.reset();
  int status = 0;
  pid_t result = -1;
  do {
    result = ::waitpid(pid_, &status, 0);
  } while (result < 0 && errno == EINTR);
  reaped_ = true;
  if (result == pid_ && WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
  if (result == pid_ && WIFSIGNALED(status)) signal_ = WTERMSIG(status);
}

std::expected<CapturedRun, std::string> run_captured(const ChildSpec& spec,
                                                     std::chrono::milliseconds time_limit,
                                                     std::size_t output_limit) {
  auto child = Child::start(spec);
  if (!child) return std::unexpected(child.error());
  CapturedRun run;
  auto keep = [&](OutputStream stream, std::string_view bytes) {
    std::string& sink =
        stream == OutputStream::standard_output ? run.standard_output : run.standard_error;
    if (sink.size() < output_limit) sink.append(bytes.substr(0, output_limit - sink.size()));
  };
  const auto outcome = child->run(keep, {.deadline = Clock::now() + time_limit,
                                         .grace = std::chrono::seconds(1)});
  run.exit_code = outcome.exit_code;
  run.signal = outcome.signal;
  run.timed_out = outcome.cause == ChildEnd::time_limit;
  return run;
}

std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const auto name = text.substr(0, text.find('='));
    if (name.starts_with("QUORVELL_")) continue;
    bool replaced = false;
    for (const auto& [key, value] : overrides) replaced = replaced || key == name;
    if (!replaced) environment.emplace_back(text);
  }
  for (const auto& [key, value] : overrides) environment.push_back(key + "=" + value);
  return environment;
}

std::optional<long long> process_start_ticks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  // The command name in parentheses may hold blanks; fields are counted after its last ')'.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  // After the name come the state (field 3) ... the start time is field 22.
  for (int number = 3; number <= 22; ++number) {
    if (!(fields >> field)) return std::nullopt;
  }
  try {
    return std::stoll(field);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace quorvell::engine
