/*
 * Writes engine notes into the vault set in the settings. write_vault_note reads the vault path
 * and managed prefix, and refuses a missing vault, a prefix with "." or ".." parts, or an unusable
 * file name. It then makes the target folder one part at a time, checking that each canonical step
 * stays inside the vault. The content goes to a synced temporary file in that folder, which is
 * renamed onto the final name, replacing it or taking the first free numbered name. An
 * "obsidian.created" event carries the vault-relative path. safe_note_name separately cleans text
 * for use as a file-name stem.
 */
#include "vault/note_writer.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/utf8.hpp"
#include "sections/settings.hpp"
#include "vault/vault_location.hpp"

namespace quorvell::engine {

namespace {

namespace fs = std::filesystem;

// True when `inner` is `outer` or lies below it (both canonical).
bool within(const fs::path& inner, const fs::path& outer) {
  // Both paths are canonical, so a lexical comparison is enough. The vault itself gives "." and
  // passes; a sibling gives a path starting with ".." and fails.
  const auto relative = inner.lexically_relative(outer);
  return !relative.empty() && *relative.begin() != "..";
}

// A prefix or folder below the vault: relative, without "." or ".." parts.
bool plain_relative(const fs::path& path) {
  if (path.is_absolute()) return false;
  for (const auto& part : path) {
    if (part == "." || part == "..") return false;
  }
  return true;
}

// Writes `content` to a new temporary file in `folder`; its path, or the system error.
std::expected<fs::path, std::string> write_temporary(const fs::path& folder, const std::string& content) {
  // mkostemp replaces the six X's in place and opens a new file exclusively, so pattern ends up
  // holding the temporary's path. The leading dot keeps it hidden while it exists.
  std::string pattern = (folder / ".quorvell-note-XXXXXX").string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(std::strerror(errno));
  std::size_t written = 0;
  // mkostemp creates the file with mode 0600; 0644 gives the placed note the usual permissions.
  bool ok = ::fchmod(fd, 0644) == 0;
  while (ok && written < content.size()) {
    const ssize_t wrote = ::write(fd, content.data() + written, content.size() - written);
    // An interrupted write is retried. A short write continues from written, and a zero or failed
    // write ends the loop.
    if (wrote < 0 && errno == EINTR) continue;
    ok = wrote > 0;
    if (ok) written += static_cast<std::size_t>(wrote);
  }
  ok = ok && ::fsync(fd) == 0;
  // Saved before close and unlink can overwrite errno.
  const int error = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(pattern.c_str());
    return std::unexpected(std::strerror(error));
  }
  return fs::path(pattern);
}

// "name.md" → "name (2).md" for `number` 2 and up.
std::string numbered(const std::string& file_name, int number) {
  if (number < 2) return file_name;
  const auto dot = file_name.rfind('.');
  // "note.md" with 3 gives "note (3).md" and "README" gives "README (3)". For ".md" the whole name
  // is the stem, giving ".md (3)".
  const auto stem = dot == std::string::npos || dot == 0 ? file_name : file_name.substr(0, dot);
  const auto extension = stem.size() == file_name.size() ? "" : file_name.substr(dot);
  return stem + " (" + std::to_string(number) + ")" + extension;
}

// Moves the temporary file to its name; without `replace`, to the first free numbered name.
std::expected<std::string, std::string> move_into_place(const fs::path& temporary, const fs::path& folder,
                                                        const std::string& file_name, bool replace) {
  if (replace) {
    // With replace, rename swaps the new file in over any file of that name in one step.
    if (::rename(temporary.c_str(), (folder / file_name).c_str()) != 0) return std::unexpected(std::strerror(errno));
    return file_name;
  }
  for (int number = 1; number < 1000; ++number) {
    const auto name = numbered(file_name, number);
    // RENAME_NOREPLACE fails with EEXIST instead of overwriting, so the loop tries "name.md",
    // "name (2).md" and so on up to 999. Any other error stops the loop at once.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, (folder / name).c_str(), RENAME_NOREPLACE) == 0) {
      return name;
    }
    if (errno != EEXIST) return std::unexpected(std::strerror(errno));
  }
  return std::unexpected("no free file name");
}

// The canonical folder `below` inside `vault`, made one part at a time so that no link can lead
// a new folder outside the vault; a 409 when one does.
std::expected<fs::path, ApiError> inner_folder(const fs::path& vault, const fs::path& below) {
  fs::path current = vault;
  for (const auto& part : below) {
    // Empty parts, such as the one after a trailing slash, are skipped.
    if (part.empty()) continue;
    current /= part;
    // EEXIST is accepted, so an existing folder, file or link of that name goes on to the checks
    // below.
    if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST) {
      return std::unexpected(internal_error("making a vault folder: " + std::string(std::strerror(errno))));
    }
    std::error_code ec;
    // Canonicalizing after each step resolves a link that was made or already there. The next part
    // is then made under its real location, and a link leading out of the vault is refused before
    // anything is made through it.
    current = fs::canonical(current, ec);
    if (ec || !within(current, vault) || !fs::is_directory(current, ec)) {
      return std::unexpected(conflict({"笔记目标文件夹不在笔记库中。", "The note's folder lies outside the notes vault."}));
    }
  }
  return current;
}

}  // namespace

std::expected<std::string, ApiError> write_vault_note(Database& db, const PublishEvent& publish,
                                                      const VaultNote& note) {
  auto settings = load_settings(db);
  if (!settings) return std::unexpected(internal_error(settings.error()));
  const std::string vault_setting = settings->value("obsidian_vault_path", "");
  if (vault_setting.empty()) return std::unexpected(conflict(no_vault_message()));
  std::error_code ec;
  const fs::path vault = fs::canonical(vault_setting, ec);
  if (ec || !fs::is_directory(vault, ec)) {
    return std::unexpected(conflict({"笔记库文件夹不存在，请在「设置」中检查 Obsidian Vault 路径。",
                                     "The notes vault folder does not exist; check it in Settings."}));
  }
  // An empty prefix and an empty folder give an empty path, which passes plain_relative, and the
  // note goes in the vault root.
  const fs::path below = fs::path(settings->value("obsidian_managed_prefix", "")) / note.folder;
  if (!plain_relative(below)) {
    return std::unexpected(conflict({"笔记前缀必须是笔记库中的相对路径。", "The notes prefix must be a folder inside the vault."}));
  }
  if (note.file_name.empty() || note.file_name == "." || note.file_name == ".." ||
      note.file_name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
    return std::unexpected(bad_request({"笔记文件名无效。", "The note's file name is not valid."}));
  }
  auto folder = inner_folder(vault, below);
  if (!folder) return std::unexpected(folder.error());
  auto temporary = write_temporary(*folder, note.content);
  if (!temporary) return std::unexpected(internal_error("writing a vault note: " + temporary.error()));
  auto name = move_into_place(*temporary, *folder, note.file_name, note.replace);
  if (!name) {
    ::unlink(temporary->c_str());
    return std::unexpected(internal_error("placing a vault note: " + name.error()));
  }
  // generic_string gives '/' separators in the published and returned path.
  const std::string rel_path = ((*folder / *name).lexically_relative(vault)).generic_string();
  publish("obsidian.created", {{"rel_path", rel_path}});
  return rel_path;
}

std::string safe_note_name(const std::string& text, std::size_t limit, const std::string& fallback) {
  static const std::string refused = "*\"\\/<>:|?#^[]";
  std::string cleaned;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Each byte is tested alone; bytes 0x80 and up pass, so UTF-8 characters are kept.
    cleaned.push_back(byte < 0x20 || byte == 0x7F || refused.find(c) != std::string::npos ? '-' : c);
  }
  cleaned = trim_blanks(cleaned);
  while (!cleaned.empty() && cleaned.front() == '.') cleaned.erase(0, 1);
  // Cut to limit characters, then trimmed again because the cut can end on a blank.
  cleaned = trim_blanks(utf8_prefix(cleaned, limit));
  return cleaned.empty() ? fallback : cleaned;
}

}  // namespace quorvell::engine
