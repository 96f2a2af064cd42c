#include "tool/quiz/quiz_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "quiz_fixtures.h"

namespace quorvell::quiz {
namespace {

using nlohmann::json;
using testing::lines_containing;
using testing::question;
using testing::quiz;
using testing::render_sheet;
using testing::TempDir;

constexpr double kTolerance = 0.6;

// Rows of the page (at 4 pixels per point) in the content column whose pixels are about half
// light grey and half white, in many short dashes: the dashed answer lines. Counting the dashes
// keeps the name line's few long underscores out. Returns one y per line, in points.
std::vector<double> dashed_rule_rows(const testing::PdfProbe& pdf, int page) {
  constexpr double kScale = 4;
  const SurfacePtr image = pdf.render(page, kScale);
  const int stride = cairo_image_surface_get_stride(image.get());
  const unsigned char* pixels = cairo_image_surface_get_data(image.get());
  const int height = cairo_image_surface_get_height(image.get());
  std::vector<double> rules;
  bool in_rule = false;
  for (int row = 0; row < height; ++row) {
    int grey = 0;
    int white = 0;
    int dashes = 0;
    bool in_dash = false;
    const int first = static_cast<int>(60 * kScale);
    const int last = static_cast<int>(540 * kScale);
    for (int column = first; column < last; ++column) {
      const unsigned char* pixel = pixels + row * stride + column * 4;
      const int level = pixel[1];
      const bool neutral = pixel[0] == pixel[1] && pixel[1] == pixel[2];
      const bool light_grey = neutral && level >= 200 && level <= 235;
      if (light_grey) ++grey;
      if (light_grey && !in_dash) ++dashes;
      in_dash = light_grey;
      if (level == 255) ++white;
    }
    const int span = last - first;
    constexpr int kFewestDashes = 50;
    const bool dashed = grey > span / 4 && white > span / 4 && dashes >= kFewestDashes;
    if (dashed && !in_rule) rules.push_back(kPageHeight - row / kScale);
    in_rule = dashed;
  }
  return rules;
}

// Pixels of the teacher sheet's answer-box background on the page.
int answer_box_pixels(const testing::PdfProbe& pdf, int page) {
  const SurfacePtr image = pdf.render(page, 1);
  const int stride = cairo_image_surface_get_stride(image.get());
  const unsigned char* pixels = cairo_image_surface_get_data(image.get());
  int count = 0;
  for (int row = 0; row < cairo_image_surface_get_height(image.get()); ++row) {
    for (int column = 0; column < cairo_image_surface_get_width(image.get()); ++column) {
      const unsigned char* pixel = pixels + row * stride + column * 4;  // B, G, R
      const auto near = [](int value, int wanted) { return std::abs(value - wanted) <= 2; };
      if (near(pixel[2], 242) && near(pixel[1], 250) && near(pixel[0], 245)) ++count;
    }
  }
  return count;
}

// Dark pixels inside `box` (page coordinates) of a page rasterised at `scale` pixels per point.
int ink_pixels(cairo_surface_t* image, double scale, const Rect& box) {
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* pixels = cairo_image_surface_get_data(image);
  const int top = static_cast<int>((kPageHeight - box.top()) * scale);
  const int bottom = static_cast<int>((kPageHeight - box.bottom) * scale);
  const int left = static_cast<int>(box.x * scale);
  const int right = static_cast<int>((box.x + box.width) * scale);
  int count = 0;
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column < right; ++column) {
      if (pixels[row * stride + column * 4 + 1] < 160) ++count;
    }
  }
  return count;
}

json two_questions(bool include_answers) {
  return quiz(include_answers, json::array({question(1, "下列哪个数最大？", {"A. 3", "B. 9"}),
                                            question(2, "写出 10 以内的质数。")}));
}

TEST(QuizSheet, StudentSheetHasNameLineAndRuledAnswerLinesButNoAnswerBoxes) {
  const TempDir dir;
  const auto sheet = render_sheet(dir, two_questions(false));
  ASSERT_TRUE(sheet.result.ok) << sheet.result.error.value_or("");
  ASSERT_TRUE(sheet.pdf);
  const auto lines = sheet.pdf->lines(0);
  ASSERT_GE(lines.size(), 3U);
  EXPECT_EQ(lines[0].text, "三年级数学练习");
  EXPECT_NEAR(lines[0].bounds.x + lines[0].bounds.width / 2, kPageWidth / 2, 2.0);
  EXPECT_EQ(lines[1].text, "共 10 题");
  EXPECT_EQ(lines_containing(*sheet.pdf, 0, "姓名").size(), 1U);
  EXPECT_TRUE(lines_containing(*sheet.pdf, 0, "参考答案").empty());
  EXPECT_EQ(answer_box_pixels(*sheet.pdf, 0), 0);
  // One line under the choice question, three under the open one.
  const std::vector<double> rules = dashed_rule_rows(*sheet.pdf, 0);
  ASSERT_EQ(rules.size(), 4U);
  const double second_heading = lines_containing(*sheet.pdf, 0, "第 2 题")[0].bounds.top();
  EXPECT_GT(rules[0], second_heading);
  EXPECT_LT(rules[1], second_heading);
}

TEST(QuizSheet, TeacherSheetHasAnswerBoxesButNoNameLineOrAnswerLines) {
  const TempDir dir;
  json record = two_questions(true);
  record["questions"][1]["answer"] = "";
  record["questions"][1]["explanation"] = "";
  record["questions"][1]["source_ref"] = "";
  const auto sheet = render_sheet(dir, record);
  ASSERT_TRUE(sheet.result.ok) << sheet.result.error.value_or("");
  EXPECT_TRUE(lines_containing(*sheet.pdf, 0, "姓名").empty());
  EXPECT_TRUE(dashed_rule_rows(*sheet.pdf, 0).empty());
  EXPECT_GT(answer_box_pixels(*sheet.pdf, 0), 1000);

  const auto answers = lines_containing(*sheet.pdf, 0, "【参考答案】");
  ASSERT_EQ(answers.size(), 2U);
  EXPECT_EQ(answers[0].text, "【参考答案】B");
  EXPECT_EQ(answers[1].text, "【参考答案】—");
  // Box text starts at the box's left edge (54) plus its padding (9).
  EXPECT_NEAR(answers[0].bounds.x, 63, kTolerance);
  EXPECT_EQ(lines_containing(*sheet.pdf, 0, "【解析】因为二加二等于四。").size(), 1U);
  EXPECT_EQ(lines_containing(*sheet.pdf, 0, "来源：期中卷").size(), 1U);
}

TEST(QuizSheet, QuestionHeadingsKeepTheGivenNumbersAndLabels) {
  const TempDir dir;
  json untyped = question(7, "第二题");
  untyped["type"] = "";
  untyped["knowledge_point"] = "";
  const auto sheet = render_sheet(
      dir, quiz(true, json::array({question(3, "第一题"), untyped, question(7, "第三题")})));
  ASSERT_TRUE(sheet.result.ok) << sheet.result.error.value_or("");
  std::vector<std::string> headings;
  for (const auto& [page, line] : sheet.pdf->all_lines()) {
    if (line.text.starts_with("第 ") && line.text.find(" 题") != std::string::npos) {
      headings.push_back(line.text);
    }
  }
  // The reader gives a run of spaces back as one.
  EXPECT_EQ(headings,
            (std::vector<std::string>{"第 3 题 【单选题】 考点：加法", "第 7 题 【解答题】",
                                      "第 7 题 【单选题】 考点：加法"}));
}

TEST(QuizSheet, StemLinesAreTrimmedIndentedAndEmptyOnesDropped) {
  const TempDir dir;
  const auto sheet = render_sheet(
      dir,
      quiz(true, json::array({question(1, "A\n\n \u3000B \t"), question(2, "   ", {"A. 甲"})})));
  ASSERT_TRUE(sheet.result.ok) << sheet.result.error.value_or("");
  const auto lines = sheet.pdf->lines(0);
  const auto heading = std::find_if(lines.begin(), lines.end(), [](const auto& line) {
    return line.text.starts_with("第 1 题");
  });
  ASSERT_NE(heading, lines.end());
  ASSERT_GE(lines.end() - heading, 3);
  EXPECT_EQ(heading[1].text, "A");
  EXPECT_NEAR(heading[1].bounds.x, kMargin + 8, kTolerance);
  EXPECT_EQ(heading[2].text, "B");
  EXPECT_NEAR(heading[2].bounds.x, kMargin + 16, kTolerance);
  // A stem of spaces only is kept as it is: nothing visible between heading and option.
  const auto option = lines_containing(*sheet.pdf, 0, "A. 甲");
  ASSERT_EQ(option.size(), 1U);
  EXPECT_NEAR(option[0].bounds.x, kMargin + 18, kTolerance);
}

// A sheet with few distinct characters embeds a small font subset; every glyph of the stem must
// still be drawn, not only be present in the text layer (如 once came out blank this way).
TEST(QuizSheet, EveryCharacterOfAShortStemIsDrawn) {
  const std::string stem = "如图所示";
  const TempDir dir;
  const auto sheet = render_sheet(dir, quiz(false, json::array({question(1, stem)})));
  ASSERT_TRUE(sheet.result.ok) << sheet.result.error.value_or("");
  const auto lines = lines_containing(*sheet.pdf, 0, stem);
  ASSERT_EQ(lines.size(), 1U);
  // Ideographs share one advance: the line's box splits into one equal cell per character.
  const Rect& line = lines[0].bounds;
  constexpr std::size_t kCharacters = 4;
  const double cell = line.width / kCharacters;
  constexpr double kScale = 4;
  const SurfacePtr page = sheet.pdf->render(0, kScale);
  std::vector<int> ink;
  for (std::size_t index = 0; index < kCharacters; ++index) {
    const double left = line.x + static_cast<double>(index) * cell;
    ink.push_back(ink_pixels(page.get(), kScale, Rect{left, line.bottom, cell, line.height}));
  }
  const int most = *std::max_element(ink.begin(), ink.end());
  ASSERT_GT(most, 0);
  for (std::size_t index = 0; index < kCharacters; ++index) {
    EXPECT_GT(ink[index], most / 3) << "character " << index << " of " << stem;
  }
}

TEST(QuizSheet, StemSplitsAtEveryKindOfLineBreak) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"A\nB", {"A", "B"}},
      {"A\r\nB\rC", {"A", "B", "C"}},
      {"A\vB\fC", {"A", "B", "C"}},
      {"A\u0085B\u2028C\u2029D", {"A", "B", "C", "D"}},
      {"\u3000 甲 乙\t\n\n", {"甲 乙"}},
      {" \t\u3000", {}},
      {"", {}},
  };
  for (const auto& [stem, expected] : cases) EXPECT_EQ(stem_lines(stem), expected) << stem;
}

TEST(QuizSheet, EmptyQuizIsOnePageWithTheHeadingOnly) {
  const TempDir dir;
  const auto sheet = render_sheet(dir, quiz(false, json::array()));
  ASSERT_TRUE(sheet.result.ok) << sheet.result.error.value_or("");
  EXPECT_EQ(sheet.result.page_count, 1);
  ASSERT_EQ(sheet.pdf->page_count(), 1);
  // The reader cuts the name line into its three fields at the wide gaps between them.
  std::vector<std::string> texts;
  for (const auto& line : sheet.pdf->lines(0)) texts.push_back(line.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"三年级数学练习", "共 10 题", "姓名：______________",
                                             "日期：______________", "得分：________",
                                             "Quorvell K12 · 第 1 页"}));
}

}  // namespace
}  // namespace quorvell::quiz
