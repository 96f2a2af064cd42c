/*
 * Turns an arbitrary title into a file-name stem. Each code point is read in turn; characters from
 * breaks_a_name and space-like characters become one pending blank. The result is trimmed of edge
 * dots and blanks and cut to kNoteStemCharacters characters and kStemBytes bytes. numbered_stem
 * adds " (n)" within the same limits.
 */
#include "vault/note_file_name.hpp"

#include "core/utf8.hpp"
#include "vault/code_points.hpp"

namespace quorvell::engine {

namespace {

// Keeps a name with ".md" and " (99)" within the 255 bytes a Linux file name may have.
constexpr std::size_t kStemBytes = 240;

bool breaks_a_name(char32_t c) {
  switch (c) {
    case U'/':
    case U'\\':
    case U':':
    case U'*':
    case U'?':
    case U'"':
    case U'\'':
    case U'<':
    case U'>':
    case U'|':
    case U'#':
    case U'^':
    case U'[':
    case U']':
    case U'`':
    case U'\uFFFD':
    case U'\u0085':
    case U'\u2028':
    case U'\u2029':
    case U'\uFEFF':
      return true;
    default:
      return c < 0x20 || c == 0x7F;
  }
}

// `text` shortened to `characters` characters and kStemBytes bytes, never cutting one in half.
std::string shortened(const std::string& text, std::size_t characters) {
  std::string cut = utf8_prefix(text, characters);
  while (cut.size() > kStemBytes) cut = utf8_prefix(cut, character_count(cut) - 1);
  return cut;
}

std::string without_edge_dots_and_blanks(const std::string& text) {
  const auto first = text.find_first_not_of(". ");
  if (first == std::string::npos) return "";
  // "..a b.." gives "a b"; a text of only dots and blanks gives "".
  return text.substr(first, text.find_last_not_of(". ") - first + 1);
}

}  // namespace

std::string note_file_stem(std::string_view title, std::string_view fallback) {
  std::string stem;
  bool blank_pending = false;
  for (std::size_t offset = 0; offset < title.size();) {
    const std::size_t start = offset;
    const char32_t c = next_code_point(title, offset);
    if (breaks_a_name(c) || c == U' ' || c == U'\u3000' || c == U'\u00A0') {
      blank_pending = true;
      continue;
    }
    if (blank_pending && !stem.empty()) stem += ' ';
    blank_pending = false;
    stem.append(title.substr(start, offset - start));
  }
  // Trimmed before the cut so edge dots use none of the character limit. Trimmed again after it
  // because the cut may end on a blank or a dot.
  stem = without_edge_dots_and_blanks(
      shortened(without_edge_dots_and_blanks(stem), kNoteStemCharacters));
  return stem.empty() ? std::string(fallback) : stem;
}

std::string numbered_stem(const std::string& stem, int n) {
  if (n <= 1) return stem;
  const std::string suffix = " (" + std::to_string(n) + ")";
  // For n 12 the suffix " (12)" has 5 characters, so the stem keeps at most 75; its trailing
  // blanks go before the suffix is added.
  const std::string kept = shortened(stem, kNoteStemCharacters - suffix.size());
  return trim_blanks(kept) + suffix;
}

}  // namespace quorvell::engine
