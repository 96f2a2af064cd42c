/*
 * Trims recognised lines at both ends and joins the non-empty ones. Trimming strips one listed
 * space at a time from each end until none matches.
 */
#include "tool/ocr/recognized_lines.h"

#include <array>

namespace quorvell::tool {
namespace {

// UTF-8 forms of the spaces a recogniser may leave at the ends of a line.
constexpr std::array<std::string_view, 9> kSpaces{" ",  "\t",     "\n",     "\r",    "\v",
                                                  "\f", "\u00a0", "\u3000", "\ufeff"};

bool strip_one_prefix(std::string_view& text) {
  // No entry is a prefix of another, since the three non-ASCII entries start with distinct lead
  // bytes, so the order of the list does not change the result.
  for (const auto space : kSpaces) {
    if (text.starts_with(space)) {
      text.remove_prefix(space.size());
      return true;
    }
  }
  return false;
}

bool strip_one_suffix(std::string_view& text) {
  for (const auto space : kSpaces) {
    if (text.ends_with(space)) {
      text.remove_suffix(space.size());
      return true;
    }
  }
  return false;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (strip_one_prefix(text)) {
  }
  while (strip_one_suffix(text)) {
  }
  return text;
}

std::string join_recognized_lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const auto& line : lines) {
    const auto trimmed = trim_white_space(line);
    if (trimmed.empty()) continue;
    if (!joined.empty()) joined.push_back('\n');
    joined.append(trimmed);
  }
  return joined;
}

}  // namespace quorvell::tool
