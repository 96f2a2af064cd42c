#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvell::engine {

// An open folder descriptor, closed with the object.
class FolderHandle {
 public:
  explicit FolderHandle(int fd = -1) : fd_(fd) {}
  ~FolderHandle();
  FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  [[nodiscard]] int fd() const { return fd_; }

 private:
  int fd_;
};

// File work below a vault folder by descriptor, never following a link, so a link planted in
// the vault cannot send a write elsewhere. Failures are errno values.

// What to do when a folder on the way is missing: make it (writers) or fail with ENOENT
// (readers, which must never bring back a folder the user removed).
enum class MissingFolders { make, fail };

// The folder `parts` below `root` (an existing folder, opened by its path once; every part
// below it is opened from its parent's descriptor without following a link).
[[nodiscard]] std::expected<FolderHandle, int> open_vault_folder(
    const std::filesystem::path& root, const std::vector<std::string>& parts,
    MissingFolders missing = MissingFolders::make);

// A folder or regular file seen in a vault folder.
struct FolderEntry {
  std::string name;
  bool is_folder = false;
  std::int64_t size = 0;
  // Modification time in nanoseconds since the epoch.
  std::int64_t mtime_ns = 0;
};

// The folders and regular files in `folder`, without links, hidden entries ("." first) or
// anything else (devices, sockets), in no particular order.
[[nodiscard]] std::expected<std::vector<FolderEntry>, int> list_vault_folder(
    const FolderHandle& folder);

// The sub-folder `name` of `folder`, never through a link.
[[nodiscard]] std::expected<FolderHandle, int> open_vault_subfolder(const FolderHandle& folder,
                                                                    const std::string& name);

// The regular file `name` in `folder` as a FolderEntry; ENOENT when there is none, ELOOP for a
// link, EISDIR for anything but a regular file.
[[nodiscard]] std::expected<FolderEntry, int> vault_file_entry(const FolderHandle& folder,
                                                               const std::string& name);

// The text of the regular file `name` in `folder`; "" when there is none.
[[nodiscard]] std::expected<std::string, int> read_vault_file(const FolderHandle& folder,
                                                              const std::string& name);

// The text of the regular file `name` in `folder`; ENOENT when there is none, EFBIG when it is
// longer than `limit` bytes.
[[nodiscard]] std::expected<std::string, int> read_existing_vault_file(const FolderHandle& folder,
                                                                       const std::string& name,
                                                                       std::int64_t limit);

// Writes `content` to a temporary file in `folder`, flushed to disk, and renames it to `name`.
// A replaced file keeps its permission bits.
// With `replace` false an existing `name` is kept and EEXIST returned. The temporary file never
// survives a failure.
[[nodiscard]] std::expected<void, int> write_vault_file(const FolderHandle& folder,
                                                        const std::string& name,
                                                        const std::string& content, bool replace);

}  // namespace quorvell::engine
