/*
 * Checks the command-line parsing: parse_integer turns text into an optional 64-bit integer, and
 * parse_arguments reads the command and the page options from a whole argument vector.
 * Table-driven cases cover signs, leading zeros, the exact limits of std::int64_t and the
 * malformed forms that must give no value.
 */
#include "tool/cli/arguments.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvell::tool {
namespace {

// The limits are exact, so one past the maximum or below the minimum must fail rather than wrap.
// At most one sign is allowed, with no spaces, exponent, fraction, hex prefix or non-ASCII digit.
TEST(ParseInteger, AcceptsOnlyASignedRunOfDigitsThatFits64Bits) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  const struct {
    std::string_view text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"0", 0},
      {"5", 5},
      {"+7", 7},
      {"-3", -3},
      {"007", 7},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"x", std::nullopt},
      {"1e3", std::nullopt},
      {"1.0", std::nullopt},
      {"0x10", std::nullopt},
      {"\xd9\xa3", std::nullopt},  // an Arabic-Indic digit is not ASCII
  };
  // The text is quoted in the message so that the cases with a leading or trailing space can be
  // told apart on failure.
  for (const auto& c : cases) {
    EXPECT_EQ(parse_integer(c.text), c.value) << "text: '" << c.text << "'";
  }
}

// As the cases show, max_pages defaults to 20 and is clamped into 1..60, and a missing or
// non-numeric value keeps the default. The first occurrence wins even when it is invalid, so "x"
// then "9" stays 20. The single_page value is clamped into 1..120 on its own, and an empty value
// leaves it unset.
TEST(ParseArguments, ReadsOptionsWhereverTheyStandWithClampsAndDefaults) {
  const struct {
    std::vector<std::string> args;
    std::int64_t max_pages;
    std::optional<std::int64_t> single_page;
  } cases[] = {
      {{"p", "ocr", "a.pdf"}, 20, std::nullopt},
      {{"p", "ocr", "a.pdf", "--max-pages", "0"}, 1, std::nullopt},
      {{"p", "ocr", "a.pdf", "--max-pages", "999"}, 60, std::nullopt},
      {{"p", "ocr", "a.pdf", "--max-pages", "x"}, 20, std::nullopt},
      {{"p", "ocr", "a.pdf", "--max-pages"}, 20, std::nullopt},
      {{"p", "ocr", "a.pdf", "--max-pages", "3", "--max-pages", "9"}, 3, std::nullopt},
      {{"p", "ocr", "a.pdf", "--max-pages", "x", "--max-pages", "9"}, 20, std::nullopt},
      {{"p", "render-pdf", "a.pdf", "out", "--page", "-3"}, 20, 1},
      {{"p", "render-pdf", "a.pdf", "out", "--page", "500"}, 20, 120},
      {{"p", "render-pdf", "a.pdf", "out", "--page", "2", "--max-pages", "4"}, 4, 2},
      {{"p", "render-pdf", "a.pdf", "out", "--page", ""}, 20, std::nullopt},
      {{"p", "ocr", "--max-pages", "5"}, 5, std::nullopt},
  };
  for (const auto& c : cases) {
    const Arguments parsed = parse_arguments(c.args);
    EXPECT_EQ(parsed.command, c.args[1]);
    // Options are not removed, so positional arguments are counted with them still in place.
    EXPECT_EQ(parsed.args, c.args) << "options stay in the vector";
    EXPECT_EQ(parsed.max_pages, c.max_pages) << ::testing::PrintToString(c.args);
    EXPECT_EQ(parsed.single_page, c.single_page) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace quorvell::tool
