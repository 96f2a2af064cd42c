#include "vault/vault_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/random_bytes.hpp"

namespace quorvell::engine {

namespace {

// Notes bigger than this are not ones the engine composes into.
constexpr off_t kLargestReadNote = 16 << 20;

std::string temporary_name() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = ".quorvell-";
  auto bytes = random_bytes(8);
  for (auto byte : bytes.value_or(std::vector<std::uint8_t>(8, 0))) {
    name += kHex[byte >> 4];
    name += kHex[byte & 0x0F];
  }
  return name + ".tmp";
}

std::expected<void, int> write_all(int fd, const std::string& content) {
  std::size_t written = 0;
  while (written < content.size()) {
    ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(errno);
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return std::unexpected(errno);
  return {};
}

FolderEntry entry_of(const std::string& name, const struct stat& info) {
  return {.name = name,
          .is_folder = S_ISDIR(info.st_mode),
          .size = static_cast<std::int64_t>(info.st_size),
          .mtime_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                      info.st_mtim.tv_nsec};
}

// Renames without replacing; where the file system cannot (EINVAL), a hard link does the same.
int rename_keeping_target(int dir, const std::string& from, const std::string& to) {
  if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0) return errno;
  ::unlinkat(dir, from.c_str(), 0);
  return 0;
}

}  // namespace

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

std::expected<FolderHandle, int> open_vault_folder(const std::filesystem::path& root,
                                                   const std::vector<std::string>& parts,
                                                   MissingFolders missing) {
  FolderHandle folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd() < 0) return std::unexpected(errno);
  for (const auto& part : parts) {
    if (missing == MissingFolders::make && ::mkdirat(folder.fd(), part.c_str(), 0755) != 0 &&
        errno != EEXIST)
      return std::unexpected(errno);
    auto next = open_vault_subfolder(folder, part);
    if (!next) return next;
    folder = std::move(*next);
  }
  return folder;
}

std::expected<FolderHandle, int> open_vault_subfolder(const FolderHandle& folder,
                                                      const std::string& name) {
  FolderHandle next(
      ::openat(folder.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (next.fd() < 0) return std::unexpected(errno);
  return next;
}

std::expected<std::vector<FolderEntry>, int> list_vault_folder(const FolderHandle& folder) {
  const int own = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return std::unexpected(errno);
  DIR* listing = ::fdopendir(own);
  if (listing == nullptr) {
    const int failure = errno;
    ::close(own);
    return std::unexpected(failure);
  }
  std::vector<FolderEntry> entries;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.empty() || name.front() == '.') continue;
    struct stat info {};
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) continue;
    entries.push_back(entry_of(name, info));
  }
  ::closedir(listing);
  return entries;
}

std::expected<FolderEntry, int> vault_file_entry(const FolderHandle& folder,
                                                 const std::string& name) {
  struct stat info {};
  if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return std::unexpected(errno);
  if (S_ISLNK(info.st_mode)) return std::unexpected(ELOOP);
  if (!S_ISREG(info.st_mode)) return std::unexpected(EISDIR);
  return entry_of(name, info);
}

std::expected<std::string, int> read_vault_file(const FolderHandle& folder,
                                                const std::string& name) {
  auto text = read_existing_vault_file(folder, name, kLargestReadNote);
  if (!text && text.error() == ENOENT) return std::string();
  return text;
}

std::expected<std::string, int> read_existing_vault_file(const FolderHandle& folder,
                                                         const std::string& name,
                                                         std::int64_t limit) {
  const int fd =
      ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::unexpected(errno);
  struct stat info {};
  std::string text;
  int failure = 0;
  if (::fstat(fd, &info) != 0) {
    failure = errno;
  } else if (!S_ISREG(info.st_mode)) {
    failure = EISDIR;
  } else if (info.st_size > limit) {
    failure = EFBIG;
  } else {
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failure = errno;
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      // A file that grew past the limit while it was read.
      if (static_cast<std::int64_t>(text.size()) > limit) {
        failure = EFBIG;
        break;
      }
    }
  }
  ::close(fd);
  if (failure != 0) return std::unexpected(failure);
  return text;
}

std::expected<void, int> write_vault_file(const FolderHandle& folder, const std::string& name,
                                          const std::string& content, bool replace) {
  const std::string temporary = temporary_name();
  const int fd = ::openat(folder.fd(), temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return std::unexpected(errno);
  struct stat present {};
  if (replace && ::fstatat(folder.fd(), name.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(present.st_mode)) {
    ::fchmod(fd, present.st_mode & 07777);
  }
  auto written = write_all(fd, content);
  if (::close(fd) != 0 && written) written = std::unexpected(errno);
  int failure = written ? 0 : written.error();
  if (failure == 0) {
    failure = replace ? (::renameat(folder.fd(), temporary.c_str(), folder.fd(), name.c_str()) == 0
                             ? 0
                             : errno)
                      : rename_keeping_target(folder.fd(), temporary, name);
  }
  if (failure != 0) {
    ::unlinkat(folder.fd(), temporary.c_str(), 0);
    return std::unexpected(failure);
  }
  return {};
}

}  // namespace quorvell::engine
