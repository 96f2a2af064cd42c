#pragma once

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

// The folder `parts` below `root` (an existing folder), each missing part made.
[[nodiscard]] std::expected<FolderHandle, int> open_vault_folder(
    const std::filesystem::path& root, const std::vector<std::string>& parts);

// The text of the regular file `name` in `folder`; "" when there is none.
[[nodiscard]] std::expected<std::string, int> read_vault_file(const FolderHandle& folder,
                                                              const std::string& name);

// Writes `content` to a temporary file in `folder`, flushed to disk, and renames it to `name`.
// With `replace` false an existing `name` is kept and EEXIST returned. The temporary file never
// survives a failure.
[[nodiscard]] std::expected<void, int> write_vault_file(const FolderHandle& folder,
                                                        const std::string& name,
                                                        const std::string& content, bool replace);

}  // namespace quorvell::engine
