/*
 * UTF-8 helpers built on one decoder, decode_at, which the validation, repair and trimming
 * functions all step through. Trimming finds the byte range from the first to past the last
 * character that is not white space. Malformed bytes count as visible, one byte at a time. URL
 * normalisation trims first and then strips trailing slashes.
 */
#include "daemon_health/text.h"

#include <array>
#include <cstdint>
#include <optional>

namespace quorvell::daemon_health {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// The UTF-8 sequence starting at `text[at]`, or nullopt when it is malformed (overlong forms,
// surrogates and values past U+10FFFF included).
std::optional<Decoded> decode_at(std::string_view text, std::size_t at) {
  // Indexes relative to at without bounds checks. Callers pass at < size, and the length check
  // below comes before any read past the lead byte.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // The lead byte's high bits give the sequence length and its first payload bits. For example, E6
  // 9C AC gives length 3 and value 6, then (6<<6 | 0x1C)<<6 | 0x2C = 0x672C, which is above the
  // minimum 0x800.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    // A continuation byte (10xxxxxx) or a byte of 0xF8 or above cannot start a sequence.
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i) & 0x3Fu);
  }
  // Checking against the minimum rejects overlong forms: C0 AF gives 0x2F, below 0x80.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{value, length};
}

bool is_white_space(char32_t c) {
  constexpr std::array<char32_t, 11> singles{0x20,   0x85,   0xA0,   0x1680, 0x2028, 0x2029,
                                             0x202F, 0x205F, 0x3000, 0x0B,   0x0C};
  if (c >= 0x09 && c <= 0x0D) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  for (const char32_t s : singles) {
    if (c == s) return true;
  }
  return false;
}

// Byte offsets of the first and one-past-last non-white-space characters.
std::pair<std::size_t, std::size_t> visible_range(std::string_view text) {
  std::size_t first = text.size();
  std::size_t last = text.size();
  std::size_t at = 0;
  while (at < text.size()) {
    const auto decoded = decode_at(text, at);
    // A malformed byte advances by one and counts as visible, so trimming never cuts inside it and
    // keeps it in the result.
    const std::size_t length = decoded ? decoded->length : 1;
    if (!decoded || !is_white_space(decoded->code_point)) {
      if (first == text.size()) first = at;
      last = at + length;
    }
    at += length;
  }
  // Empty or all-white-space text gives {0, 0}, which yields an empty substring.
  if (first == text.size()) return {0, 0};
  return {first, last};
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto decoded = decode_at(text, at);
    if (!decoded) return false;
    at += decoded->length;
  }
  return true;
}

std::string lossy_utf8(std::string_view text) {
  std::string shown;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto decoded = decode_at(text, at);
    if (decoded) {
      shown.append(text.substr(at, decoded->length));
      at += decoded->length;
    } else {
      // The three-byte encoding of U+FFFD goes in for each byte that does not start a valid
      // sequence. A truncated E6 9C therefore becomes two replacements: E6 fails the length check,
      // and 9C is a bare continuation byte.
      shown.append("\xEF\xBF\xBD");
      ++at;
    }
  }
  return shown;
}

std::string trim_unicode_whitespace(std::string_view text) {
  const auto [first, last] = visible_range(text);
  return std::string(text.substr(first, last - first));
}

std::string strip_trailing_slashes(std::string_view text) {
  const auto end = text.find_last_not_of('/');
  // Empty text or text made only of slashes has no other character, so the result is empty.
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string normalize_url(std::string_view url) {
  return strip_trailing_slashes(trim_unicode_whitespace(url));
}

bool has_visible_text(std::string_view text) {
  const auto [first, last] = visible_range(text);
  // True when at least one character that is not white space, or one malformed byte, is present.
  return last > first;
}

}  // namespace quorvell::daemon_health
