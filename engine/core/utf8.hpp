#pragma once

#include <cstddef>
#include <string>

namespace quorvell::engine {

// Number of characters (code points) in UTF-8 text.
[[nodiscard]] std::size_t character_count(const std::string& text);

// The first `characters` characters of UTF-8 text, never cutting one in half.
[[nodiscard]] std::string utf8_prefix(const std::string& text, std::size_t characters);

// Byte offset of character number `index` (the size when the text is shorter).
[[nodiscard]] std::size_t utf8_offset(const std::string& text, std::size_t index);

// `text` without surrounding blanks.
[[nodiscard]] std::string trim_blanks(const std::string& text);

}  // namespace quorvell::engine
