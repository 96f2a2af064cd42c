#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvell::engine {

// Number of characters (code points) in UTF-8 text.
[[nodiscard]] std::size_t character_count(const std::string& text);

// The first `characters` characters of UTF-8 text, never cutting one in half.
[[nodiscard]] std::string utf8_prefix(const std::string& text, std::size_t characters);

// Byte offset of character number `index` (the size when the text is shorter).
[[nodiscard]] std::size_t utf8_offset(const std::string& text, std::size_t index);

// True when `text` is well-formed UTF-8.
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// `text` with every byte that is not part of a well-formed UTF-8 character replaced by
// U+FFFD; the same text when it is well-formed.
[[nodiscard]] std::string repair_utf8(std::string_view text);

// `text` without surrounding blanks.
[[nodiscard]] std::string trim_blanks(const std::string& text);

}  // namespace quorvell::engine
