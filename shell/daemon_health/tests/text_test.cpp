/*
 * Tests the text helpers: end-only Unicode trimming, URL normalisation, visible-text detection,
 * and UTF-8 validation and repair.
 */
#include "daemon_health/text.h"

#include <gtest/gtest.h>

namespace quorvell::daemon_health {
namespace {

TEST(TextTest, TrimsUnicodeWhiteSpaceOnlyAtTheEnds) {
  const struct {
    std::string input;
    std::string trimmed;
  } cases[] = {
      {"  token \n", "token"},
      {"\t\r\n", ""},
      {"\u3000\u00A0https://example.org\u2003\u0085", "https://example.org"},
      {"a \u3000 b", "a \u3000 b"},
      {"\u200Bzero-width\u200B", "\u200Bzero-width\u200B"},  // not white space
      {"  \xFF bad  ", "\xFF bad"},                          // malformed bytes are kept
  };
  // White space inside the text is kept, U+200B is not white space, and the malformed 0xFF byte
  // counts as visible, so trimming stops at it.
  for (const auto& c : cases) EXPECT_EQ(trim_unicode_whitespace(c.input), c.trimmed) << c.input;
}

TEST(TextTest, NormalisesUrlsAndDetectsVisibleText) {
  EXPECT_EQ(normalize_url("  http://host:1/api///  "), "http://host:1/api");
  EXPECT_EQ(normalize_url(" /// "), "");
  // strip_trailing_slashes does not trim, so a trailing space hides the slash before it.
  EXPECT_EQ(strip_trailing_slashes(" x/ "), " x/ ");
  EXPECT_FALSE(has_visible_text(" \u3000\t"));
  EXPECT_TRUE(has_visible_text(" /"));
}

TEST(TextTest, ChecksAndRepairsUtf8) {
  EXPECT_TRUE(is_valid_utf8("Quorvell · 本机"));
  // Each case fails in decode_at for a different reason. For example, C0 AF decodes to 0x2F, below
  // that form's minimum of 0x80. The last case ends before its third byte.
  for (const char* malformed : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x9C"}) {
    EXPECT_FALSE(is_valid_utf8(malformed)) << malformed;
  }
  EXPECT_EQ(lossy_utf8("a\xFFz/本"), "a\uFFFDz/本");
}

}  // namespace
}  // namespace quorvell::daemon_health
