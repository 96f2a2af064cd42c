#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace quorvell::engine {

// Replaces `path` with `text`: written to a temporary file beside it that is owner-only (0600)
// from the moment it exists, flushed to disk, then renamed over `path`. A reader sees the old
// or the new content, never a part, and a crash leaves at most a private temporary file named
// `path` + ".tmp-<pid>". An error text naming the file's base name.
[[nodiscard]] std::expected<void, std::string> replace_private_file(
    const std::filesystem::path& path, const std::string& text);

// The temporary files replace_private_file() may leave beside `path` after a crash.
[[nodiscard]] bool is_private_temporary_of(const std::filesystem::path& path,
                                           const std::filesystem::path& candidate);

}  // namespace quorvell::engine
