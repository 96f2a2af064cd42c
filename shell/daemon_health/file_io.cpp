/*
 * Wraps POSIX file calls so that each failure becomes the errno message text in a std::expected.
 * read_file and write_all retry calls interrupted by signals and handle short transfers.
 * write_file_atomically builds on write_all and replaces a file through a temporary sibling and a
 * rename. Descriptors are opened close-on-exec, so spawned programs do not inherit them.
 */
#include "daemon_health/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace quorvell::daemon_health {
namespace {

std::string system_error_text(int error_number) {
  // generic_category maps errno values to their standard messages; for example ENOENT gives "No
  // such file or directory".
  return std::error_code(error_number, std::generic_category()).message();
}

std::expected<void, std::string> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take fewer bytes than asked, so the rest is retried from where it stopped.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(system_error_text(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

std::expected<void, std::string> make_directories(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return std::unexpected(error.message());
  return {};
}

std::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(system_error_text(errno));
  std::string content;
  std::array<char, 8192> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    // An interrupted read is retried, and data already appended is kept.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A result of 0 is end of file. errno is captured here because close could overwrite it.
      const int error = got < 0 ? errno : 0;
      ::close(fd);
      if (error != 0) return std::unexpected(system_error_text(error));
      return content;
    }
    content.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

std::expected<void, std::string> write_file_atomically(const std::filesystem::path& path,
                                                       std::string_view bytes, mode_t mode) {
  // Appended piece by piece: GCC 12 misreads `"." + name` as an overlapping copy (-Wrestrict).
  std::string name = ".";
  name += path.filename().string();
  name += ".XXXXXX";
  // Example: /h/desktop_config.json gives /h/.desktop_config.json.XXXXXX. Staying in the same
  // directory keeps the rename on one file system, where it replaces the file atomically.
  const std::string pattern = path.parent_path() / name;
  // mkostemp rewrites the X's in place, so it needs a writable NUL-terminated buffer.
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  // mkstemp creates the file owner-only, so no other user can open it before the chmod below.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(system_error_text(errno));

  auto written = write_all(fd, bytes);
  // Each step runs only while everything before it succeeded, so the first error is the one kept.
  if (written && ::fchmod(fd, mode) != 0) written = std::unexpected(system_error_text(errno));
  if (written && ::fsync(fd) != 0) written = std::unexpected(system_error_text(errno));
  // close always runs, but its error is reported only when nothing earlier failed.
  if (::close(fd) != 0 && written) written = std::unexpected(system_error_text(errno));
  if (written && ::rename(temporary.data(), path.c_str()) != 0) {
    written = std::unexpected(system_error_text(errno));
  }
  // The temporary file is removed on any failure, including a failed rename, so path keeps its old
  // content.
  if (!written) ::unlink(temporary.data());
  return written;
}

}  // namespace quorvell::daemon_health
