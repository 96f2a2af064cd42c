/*
 * Checks join_recognized_lines, which trims each line, including ideographic and no-break spaces,
 * drops lines left empty and joins the rest with newlines while keeping inner spaces and newlines.
 */
#include "tool/ocr/recognized_lines.h"

#include <gtest/gtest.h>

namespace quorvell::tool {
namespace {

TEST(JoinRecognizedLines, TrimsEachLineDropsBlankOnesAndKeepsInnerSpaces) {
  const struct {
    std::vector<std::string> lines;
    std::string joined;
  } cases[] = {
      {{}, ""},
      {{"   ", "\n"}, ""},
      {{"Hello  world \n", "  第二行\n"}, "Hello  world\n第二行"},
      {{"\u3000全角空格\u3000", "\u00a0no-break\u00a0"}, "全角空格\nno-break"},
      {{"one", " \t ", "two"}, "one\ntwo"},
      {{"line\nbreak inside"}, "line\nbreak inside"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(join_recognized_lines(c.lines), c.joined) << ::testing::PrintToString(c.lines);
  }
}

}  // namespace
}  // namespace quorvell::tool
