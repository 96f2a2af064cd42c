#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvell::engine {

// The bearer token in `home`/auth.token: read when present (surrounding blanks ignored),
// otherwise made ("qv_" + 43 URL-safe random characters) and written with owner-only
// permissions from creation. An error text when neither works.
[[nodiscard]] std::expected<std::string, std::string> load_or_create_token(
    const std::filesystem::path& home);

// Compares a presented token with the real one in time independent of where they differ.
[[nodiscard]] bool token_matches(std::string_view presented, std::string_view expected);

}  // namespace quorvell::engine
