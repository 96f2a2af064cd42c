#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvell::daemon_health {

// Creates `directory` and its missing parents; the system error's text on failure.
[[nodiscard]] std::expected<void, std::string> make_directories(
    const std::filesystem::path& directory);

// The whole content of `path`, or the system error's text.
[[nodiscard]] std::expected<std::string, std::string> read_file(const std::filesystem::path& path);

// Replaces `path` with `bytes` so that readers see either the old file or the whole new one:
// a temporary file in the same directory, created with `mode` from the start, written, flushed
// to disk, then renamed over `path`. Returns the system error's text on failure, leaving `path`
// untouched and no temporary file behind.
[[nodiscard]] std::expected<void, std::string> write_file_atomically(
    const std::filesystem::path& path, std::string_view bytes, mode_t mode);

}  // namespace quorvell::daemon_health
