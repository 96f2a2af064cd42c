/*
 * Exercises run_ocr end to end on generated PDF and PNG fixtures, with FakeRecognizer standing in
 * for the engine so each result depends only on which bitmaps carry ink. run_ocr_with gives
 * run_ocr a factory that wraps the test's one FakeRecognizer in a LentRecognizer, with one worker.
 * Every page therefore reaches the same fake, so its counter and recorded sizes cover the whole
 * run. The tests check page texts, the joined text with headers, page counts, the page limit, and
 * how a failure surfaces for a PDF versus a single image.
 */
#include "tool/ocr/run_ocr.h"

#include <gtest/gtest.h>

#include "tool/image/decode_image.h"
#include "tool/testing/fixture_documents.h"
#include "tool/tests/temp_dir.h"

namespace quorvell::tool {
namespace {

// Answers "text N" for the N-th bitmap that has any dark pixel and "" for a blank one, or fails
// with `failure` when that is set; remembers each bitmap's size.
class FakeRecognizer final : public TextRecognizer {
 public:
  std::expected<std::string, std::string> recognize_text(Pix& image) override {
    // The size is recorded before the failure check, so failing calls still show which bitmaps
    // reached the recogniser.
    sizes.emplace_back(pixGetWidth(&image), pixGetHeight(&image));
    if (failure) return std::unexpected(*failure);
    PixPtr grey(pixConvertTo8(&image, 0));
    // Pixels darker than 128 become foreground, so a bitmap counts as inked only if some pixel is
    // below mid-grey; pixZero then sets empty to 1 when no foreground pixel exists.
    PixPtr binary(pixThresholdToBinary(grey.get(), 128));
    l_int32 empty = 1;
    pixZero(binary.get(), &empty);
    // The counter advances only for inked bitmaps, so blank pages do not shift the numbering:
    // pages 1 and 3 of a three-page file read "text 1" and "text 2".
    return empty ? std::string{} : "text " + std::to_string(++inked_);
  }
  std::vector<std::pair<int, int>> sizes;
  std::optional<std::string> failure;

 private:
  int inked_ = 0;
};

// Lends the test's recogniser to the one worker of a run.
class LentRecognizer final : public TextRecognizer {
 public:
  // Holds only a reference, so the lent recogniser must outlive the run, and every call lands on
  // that one shared object.
  explicit LentRecognizer(TextRecognizer& owner) : owner_(owner) {}
  std::expected<std::string, std::string> recognize_text(Pix& image) override {
    return owner_.recognize_text(image);
  }

 private:
  TextRecognizer& owner_;
};

OcrOutput run_ocr_with(const std::string& path, std::int64_t max_pages,
                       FakeRecognizer& recognizer) {
  // The trailing 1 matches the single worker that LentRecognizer is lent to, so pages reach the
  // fake one at a time.
  return run_ocr(
      path, max_pages, [&] { return std::make_unique<LentRecognizer>(recognizer); }, 1);
}

TEST(IsPdfPath, DecidesByTheLastExtensionInAnyCase) {
  const struct {
    std::string_view path;
    bool pdf;
  } cases[] = {
      {"scan.pdf", true},         {"SCAN.PDF", true},      {"dir/Report.Pdf", true},
      {"archive.tar.pdf", true},  {"scan.pdf.png", false}, {"scan", false},
      {"folder.pdf/scan", false}, {"scan.pdfx", false},    {"./pdf", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_pdf_path(c.path), c.pdf) << c.path;
}

TEST(RunOcr, JoinsPagesWithHeadersAndSkipsBlankPages) {
  testing::TempDir dir;
  const auto path = dir.file("three.pdf");
  ASSERT_TRUE(testing::write_text_pdf(path, {{.text = "first"}, {}, {.text = "third"}}));
  FakeRecognizer recognizer;
  const OcrOutput output = run_ocr_with(path, 20, recognizer);
  EXPECT_TRUE(output.ok);
  EXPECT_EQ(output.pages, (std::vector<std::string>{"text 1", "", "text 2"}));
  // Blank page 2 keeps its slot in pages but is left out of text; each kept page gets a header
  // with its 1-based number, and pages are separated by a blank line.
  EXPECT_EQ(output.text, "[第1页]\ntext 1\n\n[第3页]\ntext 2");
  EXPECT_EQ(output.page_count, 3);
  EXPECT_FALSE(output.error.has_value());
  // Every page, blank or not, is drawn at the same size and passed to the recogniser.
  EXPECT_EQ(recognizer.sizes, (std::vector<std::pair<int, int>>(3, {1191, 1684})));
}

TEST(RunOcr, StopsAtThePageLimitButCountsEveryPage) {
  testing::TempDir dir;
  const auto path = dir.file("thirty.pdf");
  ASSERT_TRUE(testing::write_boxes_pdf(path, std::vector<std::string>(30, "0 0 200 100")));
  // Covers a limit below the page count, the smallest limit and one above it: pages holds
  // min(limit, 30) entries while page_count stays 30.
  for (const std::int64_t limit : {20, 1, 60}) {
    FakeRecognizer recognizer;
    const OcrOutput output = run_ocr_with(path, limit, recognizer);
    EXPECT_TRUE(output.ok);
    EXPECT_EQ(output.pages.size(), static_cast<std::size_t>(std::min<std::int64_t>(limit, 30)));
    EXPECT_EQ(output.page_count, 30);
    // Box-only pages carry no ink, so the fake returns "" for each one and the joined text is
    // empty.
    EXPECT_EQ(output.text, "");
  }
}

TEST(RunOcr, APageThatCannotBeDrawnOrRecognisedStaysEmpty) {
  testing::TempDir dir;
  const auto path = dir.file("odd.pdf");
  ASSERT_TRUE(testing::write_boxes_pdf(path, {"0 0 0 842", "0 0 1000 2000"}));
  FakeRecognizer recognizer;
  OcrOutput output = run_ocr_with(path, 20, recognizer);
  EXPECT_EQ(output.pages, (std::vector<std::string>{"", ""}));
  // The zero-width first page is never drawn, so only the second page's bitmap reaches the
  // recogniser.
  EXPECT_EQ(recognizer.sizes, (std::vector<std::pair<int, int>>{{1100, 2200}}));

  recognizer.failure = "engine broke";
  output = run_ocr_with(path, 20, recognizer);
  // For a PDF, a failing engine only leaves the affected pages empty.
  EXPECT_TRUE(output.ok) << "a page's failure is not reported";
  EXPECT_EQ(output.pages, (std::vector<std::string>{"", ""}));
  EXPECT_FALSE(output.error.has_value());
}

TEST(RunOcr, AnImageIsOnePageWithoutHeader) {
  testing::TempDir dir;
  const auto path = dir.file("words.png");
  ASSERT_TRUE(testing::write_text_png(path, "words"));
  FakeRecognizer recognizer;
  OcrOutput output = run_ocr_with(path, 20, recognizer);
  EXPECT_TRUE(output.ok);
  EXPECT_EQ(output.pages, (std::vector<std::string>{"text 1"}));
  EXPECT_EQ(output.text, "text 1");
  EXPECT_EQ(output.page_count, 1);

  recognizer.failure = "engine broke";
  output = run_ocr_with(path, 20, recognizer);
  // For a single image, a recognition failure fails the whole run, with the engine's message as
  // the error and no pages, while page_count still reports one.
  EXPECT_FALSE(output.ok);
  EXPECT_EQ(output.error, "engine broke");
  EXPECT_EQ(output.page_count, 1);
  EXPECT_TRUE(output.pages.empty());
}

}  // namespace
}  // namespace quorvell::tool
