#include "core/private_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvell::engine {

namespace {

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string temporary_prefix(const std::filesystem::path& path) {
  return path.filename().string() + ".tmp-";
}

// Writes `text` to a new file that is owner-only from the moment it exists.
std::expected<void, std::string> write_new_private_file(const std::filesystem::path& path,
                                                        const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(errno_text("creating " + path.filename().string()));
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // fchmod as well: the creation mode is narrowed by the umask, never widened, but an odd
  // umask must not leave group bits on a file that holds secrets.
  bool ok = written == text.size() && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
  std::string error = ok ? "" : errno_text("writing " + path.filename().string());
  ::close(fd);
  if (!ok) {
    ::unlink(path.c_str());
    return std::unexpected(error);
  }
  return {};
}

}  // namespace

std::expected<void, std::string> replace_private_file(const std::filesystem::path& path,
                                                      const std::string& text) {
  auto temporary = path;
  temporary.replace_filename(temporary_prefix(path) + std::to_string(::getpid()));
  ::unlink(temporary.c_str());
  if (auto written = write_new_private_file(temporary, text); !written) return written;
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    auto error = errno_text("saving " + path.filename().string());
    ::unlink(temporary.c_str());
    return std::unexpected(error);
  }
  return {};
}

bool is_private_temporary_of(const std::filesystem::path& path,
                             const std::filesystem::path& candidate) {
  return candidate.parent_path() == path.parent_path() &&
         candidate.filename().string().starts_with(temporary_prefix(path));
}

}  // namespace quorvell::engine
