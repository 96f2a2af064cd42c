#pragma once

#include <cstddef>
#include <expected>
#include <string>

#include "api/api_types.hpp"
#include "api/live_event.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// A note to write into the notes vault, below the managed prefix of the settings.
struct VaultNote {
  // Folder below the prefix, e.g. "Agents"; created inside the vault when missing.
  std::string folder;
  // The file's name, e.g. "fix-login-01abcdef.md"; see safe_note_name.
  std::string file_name;
  std::string content;
  // Replace a note of the same name (a re-export); otherwise a free name " (2)", " (3)" ... is
  // taken and nothing is overwritten.
  bool replace = false;
};

// Writes `note` to <obsidian_vault_path>/<obsidian_managed_prefix>/<folder>/<file_name> through a
// temporary file and a rename, and publishes "obsidian.created" with its `rel_path`. Answers the
// path relative to the vault. 409 when no vault is set or its folder is missing (it is never
// created), or when the target would lie outside the vault (through a link or the prefix);
// 400 for a file name that is not a plain name; 500 when the disk refuses.
[[nodiscard]] std::expected<std::string, ApiError> write_vault_note(Database& db, const PublishEvent& publish,
                                                                    const VaultNote& note);

// A file-name stem made of `text`: path separators, control characters and the characters note
// apps refuse (* " \ / < > : | ? # ^ [ ]) become "-", blanks around it and leading dots go, at
// most `limit` characters; `fallback` when nothing is left.
[[nodiscard]] std::string safe_note_name(const std::string& text, std::size_t limit,
                                         const std::string& fallback);

}  // namespace quorvell::engine
