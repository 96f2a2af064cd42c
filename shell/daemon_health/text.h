#pragma once

#include <string>
#include <string_view>

namespace quorvell::daemon_health {

// True when `text` is well-formed UTF-8.
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// `text` with each malformed UTF-8 byte replaced by U+FFFD, as paths are shown to the page.
[[nodiscard]] std::string lossy_utf8(std::string_view text);

// `text` without the Unicode white space (the White_Space property: ASCII blanks, NEL, NBSP,
// the U+2000 block spaces, line and paragraph separators, U+3000 ...) at either end.
[[nodiscard]] std::string trim_unicode_whitespace(std::string_view text);

// `text` without every trailing "/" ("///" gives "").
[[nodiscard]] std::string strip_trailing_slashes(std::string_view text);

// A user-entered URL as stored: trimmed of Unicode white space, then without trailing "/".
[[nodiscard]] std::string normalize_url(std::string_view url);

// True when `text` holds at least one character that is not Unicode white space.
[[nodiscard]] bool has_visible_text(std::string_view text);

}  // namespace quorvell::daemon_health
