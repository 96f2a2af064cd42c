/*
 * Tests how SheetWriter flows text down pages. Each test draws through the page model onto a PDF
 * canvas and checks the cursor y and page number. It then reads the committed file back with
 * PdfProbe and checks each page's lines, where the last line of a page is its footer. SetUp builds
 * the output, the canvas and the writer in that order, and finish() closes them in that same order
 * before reopening the file.
 */
#include <gtest/gtest.h>

#include "quiz_fixtures.h"
#include "tool/quiz/atomic_output.h"
#include "tool/quiz/image_file.h"
#include "tool/quiz/quiz_sheet.h"
#include "tool/quiz/sheet_writer.h"

namespace quorvell::quiz {
namespace {

using testing::PdfProbe;
using testing::TempDir;

// A sheet drawn directly through the page model, then read back.
class TextFlow : public ::testing::Test {
 protected:
  // Each step needs the one before: the canvas writes to the output's descriptor, and the writer
  // is built on the canvas and layout_. A failed ASSERT returns from SetUp early, leaving the
  // later members empty.
  void SetUp() override {
    auto created = AtomicOutput::create(path_);
    ASSERT_TRUE(created) << created.error();
    output_.emplace(std::move(*created));
    auto opened = PdfCanvas::open(output_->descriptor());
    ASSERT_TRUE(opened) << opened.error();
    canvas_ = std::move(*opened);
    writer_.emplace(*canvas_, layout_);
    writer_->begin_first_page();
  }

  PdfProbe finish() {
    writer_->finish();
    EXPECT_TRUE(canvas_->finish());
    // The file is committed only after the writer and canvas are finished, so the probe opens a
    // complete PDF.
    EXPECT_TRUE(output_->commit());
    auto pdf = PdfProbe::open(path_);
    EXPECT_TRUE(pdf);
    return std::move(*pdf);
  }

  SheetWriter& writer() { return *writer_; }

  TempDir dir_;
  // Initialised from dir_, so it must stay declared after dir_.
  std::string path_ = dir_.file("flow.pdf");
  std::optional<AtomicOutput> output_;
  std::unique_ptr<PdfCanvas> canvas_;
  TextLayout layout_;
  // Declared last, so it is destroyed before the canvas and layout it was built on.
  std::optional<SheetWriter> writer_;
};

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string without_spaces(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ' && c != '\n') kept += c;
  }
  return kept;
}

TEST_F(TextFlow, EmptyTextTakesTwoPointsAndItsSpaceAfter) {
  writer().draw_text_block(make_attributed_block(""), BlockOptions{.space_after = 8});
  // An empty block still takes 2 points plus its 8 after, leaving y at kWritingTop - 10.
  EXPECT_DOUBLE_EQ(writer().y(), kWritingTop - 2 - 8);
}

TEST_F(TextFlow, BlockThatDoesNotFitMovesWholeToTheNextPage) {
  const AttributedText line = make_attributed_block("一行字");
  const double top = writer().y();
  writer().draw_text_block(line, BlockOptions{});
  const double line_height = top - writer().y();
  // Leave a little less room than one more line needs.
  writer().move_to(kBottomLimit + line_height - 1);
  // With 1 point too little room, this block moves whole to page 2 and ends one line height below
  // kWritingTop.
  writer().draw_text_block(make_attributed_block("挪到下一页的一段"), BlockOptions{});
  EXPECT_EQ(writer().page_number(), 2);
  EXPECT_DOUBLE_EQ(writer().y(), kWritingTop - line_height);

  const PdfProbe pdf = finish();
  ASSERT_EQ(pdf.page_count(), 2);
  const auto first = pdf.lines(0);
  ASSERT_EQ(first.size(), 2U);
  EXPECT_EQ(first[1].text, "Quorvell K12 · 第 1 页");
  // The footer's centre must lie within 1 point of the page's centre.
  EXPECT_NEAR(first[1].bounds.x + first[1].bounds.width / 2, kPageWidth / 2, 1.0);
  const auto moved = testing::lines_containing(pdf, 1, "挪到下一页的一段");
  ASSERT_EQ(moved.size(), 1U);
  EXPECT_LT(moved[0].bounds.top(), kWritingTop + 0.5);
  EXPECT_GT(moved[0].bounds.top(), kWritingTop - line_height);
}

TEST_F(TextFlow, TextTallerThanAPageIsSplitOverPagesEachWithItsFooter) {
  // Numbered lines, so that the read-back shows each exactly once and in order.
  std::string text;
  for (int line = 1; line <= 100; ++line) text += "第" + std::to_string(line) + "行内容\n";
  text += "末行";
  writer().draw_text_block(make_attributed_block(text), BlockOptions{.space_after = 6});
  EXPECT_EQ(writer().page_number(), 3);

  const PdfProbe pdf = finish();
  ASSERT_EQ(pdf.page_count(), 3);
  std::string read_back;
  for (int page = 0; page < 3; ++page) {
    const auto lines = pdf.lines(page);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "Quorvell K12 · 第 " + std::to_string(page + 1) + " 页");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      // Every line but the footer must end no lower than 1 point below kBottomLimit. Their texts,
      // joined over all pages, must equal the source without spaces and newlines, so no line is
      // lost, repeated or reordered at a split.
      EXPECT_GE(lines[i].bounds.bottom, kBottomLimit - 1) << lines[i].text;
      read_back += lines[i].text;
    }
  }
  EXPECT_EQ(read_back, without_spaces(text));
  // The cursor ends below the last piece, on the last page.
  const auto last = testing::lines_containing(pdf, 2, "末行");
  ASSERT_EQ(last.size(), 1U);
  EXPECT_LT(writer().y(), last[0].bounds.bottom);
  EXPECT_GT(writer().y(), kBottomLimit);
}

TEST_F(TextFlow, SplitNeverCutsAWordOrCharacterAcrossPages) {
  // One paragraph of mixed scripts with no line breaks of its own, wrapped over two pages.
  const std::string text = repeated("汉字 words é ", 900);
  writer().draw_text_block(
      make_attributed_block(text, 11, false, Rgb::grey(0.1), Alignment::left, 4.5, 8),
      BlockOptions{});
  EXPECT_GE(writer().page_number(), 2);
  const PdfProbe pdf = finish();
  std::string read_back;
  for (int page = 0; page < pdf.page_count(); ++page) {
    const auto lines = pdf.lines(page);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) read_back += lines[i].text;
  }
  // Compared without spaces and newlines, so only where lines broke may differ; a character
  // dropped or doubled at a page split would change the string.
  EXPECT_EQ(without_spaces(read_back), without_spaces(text));
}

TEST_F(TextFlow, QuestionStartsOnTheNextPageOnlyWithinTheLast88Points) {
  // How far the sheet heading moves the cursor, measured on a page of its own.
  draw_quiz_sheet(writer(), QuizPdfInput{"标题", "", true, {}}, load_image_file);
  const double heading = kWritingTop - writer().y();
  // Two more sheets, each on a fresh page, set up so that their question's turn comes with
  // 88.5 and with 87.5 points left above the bottom limit.
  for (const auto& [index, room] : {std::pair{5, 88.5}, std::pair{6, 87.5}}) {
    writer().page_break();
    // For room 88.5 the cursor starts at kBottomLimit + 88.5 + heading, so 88.5 points remain once
    // the heading is drawn.
    writer().move_to(kBottomLimit + room + heading);
    QuizPdfQuestion question;
    question.index = index;
    question.stem = "题干";
    draw_quiz_sheet(writer(), QuizPdfInput{"标题", "", true, {question}}, load_image_file);
  }
  const PdfProbe pdf = finish();
  std::vector<int> title_pages;
  int question_5_page = -1;
  int question_6_page = -1;
  // Later matches overwrite earlier ones, so each question keeps the last page its line is on.
  for (const auto& [page, line] : pdf.all_lines()) {
    if (line.text == "标题") title_pages.push_back(page);
    if (line.text.starts_with("第 5 题")) question_5_page = page;
    if (line.text.starts_with("第 6 题")) question_6_page = page;
  }
  ASSERT_EQ(title_pages.size(), 3U);
  EXPECT_EQ(question_5_page, title_pages[1]);
  // Question 5, with 88.5 points left, stays on its title's page; question 6, with 87.5 points
  // left, starts on the next page.
  EXPECT_EQ(question_6_page, title_pages[2] + 1);
}

}  // namespace
}  // namespace quorvell::quiz
