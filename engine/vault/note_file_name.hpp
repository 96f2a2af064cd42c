#pragma once

#include <string>
#include <string_view>

namespace quorvell::engine {

// The longest file name stem the engine makes, in characters (before " (2)" and ".md").
inline constexpr std::size_t kNoteStemCharacters = 80;

// A file name stem made from a title that may come from anyone (a web page, a model, a user):
// path separators, quotes, colons, the characters notes apps refuse in links, control and
// line-break characters become spaces; blanks collapse; leading and trailing dots and blanks go
// (so no hidden file and no ".."); at most kNoteStemCharacters characters. `fallback` when
// nothing is left.
[[nodiscard]] std::string note_file_stem(std::string_view title, std::string_view fallback);

// The stem of the `n`th candidate name: `stem` itself for 1, "<stem> (n)" after, shortened so
// that it stays within kNoteStemCharacters.
[[nodiscard]] std::string numbered_stem(const std::string& stem, int n);

}  // namespace quorvell::engine
