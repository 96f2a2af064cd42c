/*
 * Turns text into a search key of lower-case letters and digits. ASCII letters and digits are kept
 * and lower-cased. Each multi-byte UTF-8 character is converted through iconv to its two-byte
 * GB2312 code, which the table of run starts maps to a pinyin initial. One converter is opened per
 * call and reset before each character. When the converter cannot be opened, only the ASCII part
 * of the text is kept.
 */
#include "sections/investing/pinyin_initials.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvell::engine::investing {

namespace {

// The common characters of GB2312 (its first level, 0xB0A1 to 0xD7F9) are ordered by their
// pinyin, so the code at which each initial's run starts gives the initial of any of them.
struct InitialRun {
  // First two-byte code of the run, with the lead byte in the high eight bits.
  unsigned first_code;
  char initial;
};
constexpr std::array initial_runs{
    InitialRun{0xB0A1, 'a'}, InitialRun{0xB0C5, 'b'}, InitialRun{0xB2C1, 'c'},
    InitialRun{0xB4EE, 'd'}, InitialRun{0xB6EA, 'e'}, InitialRun{0xB7A2, 'f'},
    InitialRun{0xB8C1, 'g'}, InitialRun{0xB9FE, 'h'}, InitialRun{0xBBF7, 'j'},
    InitialRun{0xBFA6, 'k'}, InitialRun{0xC0AC, 'l'}, InitialRun{0xC2E8, 'm'},
    InitialRun{0xC4C3, 'n'}, InitialRun{0xC5B6, 'o'}, InitialRun{0xC5BE, 'p'},
    InitialRun{0xC6DA, 'q'}, InitialRun{0xC8BB, 'r'}, InitialRun{0xC8F6, 's'},
    InitialRun{0xCBFA, 't'}, InitialRun{0xCDDA, 'w'}, InitialRun{0xCEF4, 'x'},
    InitialRun{0xD1B9, 'y'}, InitialRun{0xD4D1, 'z'},
};
constexpr unsigned last_common_code = 0xD7F9;

char initial_of(unsigned code) {
  // Codes outside the first level give 0, which the caller treats as no initial.
  if (code < initial_runs.front().first_code || code > last_common_code) return 0;
  char initial = 0;
  // The runs are in rising order, so the last run whose start is not above the code wins: 0xB0C5
  // passes 'a' and 'b' and stops short of 'c', giving 'b'.
  for (const auto& run : initial_runs) {
    if (code >= run.first_code) initial = run.initial;
  }
  return initial;
}

// The GB2312 code of the one character in `utf8`, or 0 when it has none.
unsigned gb2312_code(iconv_t converter, std::string utf8) {
  std::array<char, 8> out{};
  char* in_at = utf8.data();
  std::size_t in_left = utf8.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  // Resets the converter's shift state so that one character's conversion cannot carry into the
  // next.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // Only a conversion that yields exactly two bytes counts as a GB2312 double-byte character. A
  // character with no GB2312 form fails, and a one-byte result is not accepted.
  if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
      out.size() - out_left != 2) {
    return 0;
  }
  return (static_cast<unsigned>(static_cast<unsigned char>(out[0])) << 8) |
         static_cast<unsigned char>(out[1]);
}

// Length of a UTF-8 sequence from its lead byte. A stray continuation byte (0x80 to 0xBF) counts
// as one byte, so the loop still advances over it.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string pinyin_initials(const std::string& text) {
  iconv_t converter = iconv_open("GB2312", "UTF-8");
  const bool can_convert = converter != reinterpret_cast<iconv_t>(-1);
  std::string initials;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Clamped so that a sequence cut off at the end of the text cannot read past it.
    const std::size_t length = std::min(utf8_length(lead), text.size() - at);
    if (length == 1) {
      if (std::isalnum(lead) != 0) initials.push_back(static_cast<char>(std::tolower(lead)));
    } else if (can_convert) {
      if (char initial = initial_of(gb2312_code(converter, text.substr(at, length))))
        initials.push_back(initial);
    }
    at += length;
  }
  // Closed only when it was opened, since the failed handle is not a converter.
  if (can_convert) iconv_close(converter);
  return initials;
}

}  // namespace quorvell::engine::investing
