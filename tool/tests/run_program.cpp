/*
 * Starts a child program with posix_spawn and captures its standard output and error for tests.
 * run_program builds argv and envp, wires stdin to /dev/null and both outputs to pipes, and has
 * drain poll the read ends until both reach end of file. Only then does waitpid collect the exit
 * status. Closing the parent's write ends before draining is what lets drain see end of file once
 * the child exits.
 */
#include "tool/tests/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace quorvell::tool::testing {
namespace {

// Reads both pipes until each reaches its end, so neither child stream can fill up and block.
void drain(int out_fd, int err_fd, ProgramRun& run) {
  std::array<pollfd, 2> fds{{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&run.out, &run.err};
  int open_count = 2;
  std::array<char, 4096> buffer{};
  while (open_count > 0) {
    // Waits with no timeout; an interrupted poll is retried, and any other poll error stops
    // draining with whatever was already read.
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

// True when `entry` ("NAME=value") sets a name that one of `extra_env` sets too.
bool replaced(std::string_view entry, const std::vector<std::string>& extra_env) {
  // The '=' stays in the prefix, so PATH does not match PATHX=...; an entry with no '=' gives npos
  // + 1, which wraps to 0, and the resulting empty name matches every extra entry.
  const std::string_view name = entry.substr(0, entry.find('=') + 1);
  return std::ranges::any_of(extra_env, [&](const std::string& extra) {
    return std::string_view(extra).starts_with(name);
  });
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& working_dir, const std::vector<std::string>& extra_env) {
  std::array<int, 2> out_pipe{}, err_pipe{};
  // Close-on-exec keeps the original pipe ends out of the child; the dup2 copies onto descriptors
  // 1 and 2 do not carry the flag, so only those survive exec.
  if (pipe2(out_pipe.data(), O_CLOEXEC) != 0 || pipe2(err_pipe.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());

  // storage owns the strings so the char pointers in argv stay valid until the spawn; argv[0] is
  // the program path itself.
  std::vector<std::string> storage{program};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Extra entries go first, followed by inherited entries whose names they do not set, which gives
  // extra_env precedence.
  std::vector<std::string> env_storage(extra_env);
  std::vector<char*> envp;
  for (auto& entry : env_storage) envp.push_back(entry.data());
  for (char** entry = environ; *entry; ++entry) {
    if (!replaced(*entry, extra_env)) envp.push_back(*entry);
  }
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  close(err_pipe[1]);
  ProgramRun run;
  // The read ends are closed before a failed spawn throws, so no descriptor is left open on either
  // path.
  if (spawned == 0) drain(out_pipe[0], err_pipe[0], run);
  close(out_pipe[0]);
  close(err_pipe[0]);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal reports -1 rather than a status.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string ocr_program() {
  return QUORVELL_OCR_PROGRAM;
}

}  // namespace quorvell::tool::testing
