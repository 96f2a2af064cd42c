/*
 * Silences descriptors 1 and 2 and writes result lines through a saved copy of standard output.
 */
#include "tool/cli/result_channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace quorvell::tool {

ResultChannel ResultChannel::open() {
  std::fflush(nullptr);
  // The copy is numbered 3 or higher and is closed on exec, so it never takes the number of a
  // standard stream.
  const int saved = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved < 0 || null_fd < 0) {
    if (null_fd >= 0) close(null_fd);
    // If either descriptor fails, nothing is silenced. Lines then go to the copy when it exists,
    // else to descriptor 1 itself.
    return ResultChannel(saved < 0 ? STDOUT_FILENO : saved);
  }
  dup2(null_fd, STDOUT_FILENO);
  dup2(null_fd, STDERR_FILENO);
  close(null_fd);
  return ResultChannel(saved);
}

void ResultChannel::print_line(std::string_view line) const {
  std::string whole(line);
  whole.push_back('\n');
  std::string_view rest = whole;
  while (!rest.empty()) {
    const ssize_t written = write(fd_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    // Any other error, or a write of zero bytes, ends the loop and drops the rest of the line.
    if (written <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace quorvell::tool
