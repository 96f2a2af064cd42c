/*
 * Validates, repairs, counts and slices UTF-8 text. is_valid_utf8 and repair_utf8 step through the
 * text with character_length, which checks lead and continuation bytes and rules out overlong
 * forms, surrogates and values past U+10FFFF. The counting and slicing helpers only look at which
 * bytes are continuations, so they assume well-formed input.
 */
#include "core/utf8.hpp"

#include <algorithm>

namespace quorvell::engine {

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// Length of the well-formed character at the start of `text`; 0 when it is not one.
std::size_t character_length(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // Leads 0xC0, 0xC1 and 0xF5 up give 0, since they can only begin overlong or out-of-range forms;
  // e.g. 0xE4 gives 3.
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (lead == 0xED && byte(1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) > 0x8F) return 0;
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = character_length(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string repair_utf8(std::string_view text) {
  std::string repaired;
  repaired.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = character_length(text.substr(i));
    if (length == 0) {
      repaired += "\xEF\xBF\xBD";
      // One bad byte becomes one U+FFFD and the scan resumes at the next byte, so a truncated
      // "\xE4\xB8" yields two replacement characters.
      ++i;
    } else {
      repaired.append(text.substr(i, length));
      i += length;
    }
  }
  return repaired;
}

std::size_t character_count(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !continuation(c); }));
}

std::size_t utf8_offset(const std::string& text, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (continuation(text[i])) continue;
    // An index past the last character falls through to text.size(), so utf8_prefix then returns
    // the whole string.
    if (seen == index) return i;
    ++seen;
  }
  return text.size();
}

std::string utf8_prefix(const std::string& text, std::size_t characters) {
  return text.substr(0, utf8_offset(text, characters));
}

std::string trim_blanks(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  auto first = text.find_first_not_of(blanks);
  // All-blank or empty text yields an empty string.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace quorvell::engine
