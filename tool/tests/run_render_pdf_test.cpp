/*
 * Tests which pages run_render_pdf chooses and what it writes. pages_to_render is checked alone
 * through a case table. Whole runs on generated PDFs then check the JPEG names, sizes and
 * channels, skipped empty pages, the limit and single-page choice, and what happens to files
 * already in the output directory. Each run writes into a fresh TempDir, so directory listings see
 * only that run's files.
 */
#include "tool/render/run_render_pdf.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <filesystem>
#include <fstream>

#include "tool/testing/fixture_documents.h"
#include "tool/tests/temp_dir.h"

namespace quorvell::tool {
namespace {

namespace fs = std::filesystem;

TEST(PagesToRender, TakesTheFirstPagesOrOneClampedPage) {
  // A single page is 1-based and clamped to the page count (5 of 3 pages gives index 2), ignores
  // the limit, and yields nothing when there are no pages.
  const struct {
    int page_count;
    std::int64_t limit;
    std::optional<std::int64_t> single;
    std::vector<int> pages;
  } cases[] = {
      {30, 12, std::nullopt, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {3, 12, std::nullopt, {0, 1, 2}},
      {0, 12, std::nullopt, {}},
      {3, 12, 5, {2}},
      {3, 12, 2, {1}},
      {3, 12, 1, {0}},
      {0, 12, 3, {}},
      {30, 1, 20, {19}},  // the limit does not apply to a single page
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pages_to_render(c.page_count, c.limit, c.single), c.pages)
        << c.page_count << " pages, limit " << c.limit;
  }
}

// Strips directories so expectations do not depend on the temporary path.
std::vector<std::string> names(const std::vector<std::string>& files) {
  std::vector<std::string> result;
  for (const auto& file : files) result.push_back(fs::path(file).filename().string());
  return result;
}

TEST(RunRenderPdf, WritesNumberedJpegsOfTheRightSizeWithoutAlpha) {
  testing::TempDir dir;
  const auto pdf = dir.file("a4.pdf");
  ASSERT_TRUE(testing::write_text_pdf(pdf, {{.text = "Page one"}, {.text = "Page two"}}));
  // The output directory does not exist yet and is several levels deep, so the run has to create
  // it.
  const auto out = dir.file("new/nested/out");
  const RenderOutput output = run_render_pdf(pdf, out, 12, std::nullopt);
  EXPECT_TRUE(output.ok);
  EXPECT_EQ(output.page_count, 2);
  EXPECT_FALSE(output.error.has_value());
  // File names are 1-based and zero-padded to three digits.
  EXPECT_EQ(output.files, (std::vector<std::string>{out + "/page_001.jpg", out + "/page_002.jpg"}));
  for (const auto& file : output.files) {
    l_int32 format = 0, width = 0, height = 0, bits = 0, samples = 0, colormap = 0;
    ASSERT_EQ(pixReadHeader(file.c_str(), &format, &width, &height, &bits, &samples, &colormap), 0);
    EXPECT_EQ(format, IFF_JFIF_JPEG);
    EXPECT_EQ(width, 1072);
    EXPECT_EQ(height, 1515);
    // Three samples per pixel means colour without an alpha channel.
    EXPECT_EQ(samples, 3);
  }
  // Exactly two entries shows the run left nothing beside its JPEGs.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator{}), 2)
      << "no temporary files are left behind";
}

TEST(RunRenderPdf, SkipsAPageWithAnEmptyBoxAndKeepsTheNumbering) {
  testing::TempDir dir;
  const auto pdf = dir.file("gap.pdf");
  // The zero-width second page is skipped, yet the third keeps its own number.
  ASSERT_TRUE(testing::write_boxes_pdf(pdf, {"0 0 300 200", "0 0 0 200", "0 0 300 200"}));
  const RenderOutput output = run_render_pdf(pdf, dir.file("out"), 12, std::nullopt);
  EXPECT_TRUE(output.ok);
  EXPECT_EQ(names(output.files), (std::vector<std::string>{"page_001.jpg", "page_003.jpg"}));
  EXPECT_FALSE(fs::exists(dir.file("out/page_002.jpg")));
}

TEST(RunRenderPdf, HonoursTheLimitAndTheSinglePage) {
  testing::TempDir dir;
  const auto pdf = dir.file("thirty.pdf");
  ASSERT_TRUE(testing::write_boxes_pdf(pdf, std::vector<std::string>(30, "0 0 100 100")));
  RenderOutput output = run_render_pdf(pdf, dir.file("all"), 12, std::nullopt);
  EXPECT_EQ(output.files.size(), 12u);
  EXPECT_EQ(names(output.files).back(), "page_012.jpg");
  EXPECT_EQ(output.page_count, 30);

  // Page 120 of 30 is clamped to the last page, and the limit of 12 does not apply.
  output = run_render_pdf(pdf, dir.file("one"), 12, 120);
  EXPECT_EQ(names(output.files), (std::vector<std::string>{"page_030.jpg"}));
}

TEST(RunRenderPdf, ReplacesItsOwnFilesAndLeavesOthersAlone) {
  testing::TempDir dir;
  const auto pdf = dir.file("two.pdf");
  ASSERT_TRUE(testing::write_boxes_pdf(pdf, {"0 0 100 100", "0 0 100 100"}));
  const auto out = dir.file("out");
  fs::create_directory(out);
  // A stale page file and an unrelated file are seeded before the run.
  std::ofstream(out + "/page_001.jpg") << "stale";
  std::ofstream(out + "/notes.txt") << "keep me";
  const RenderOutput output = run_render_pdf(pdf, out, 12, std::nullopt);
  EXPECT_EQ(output.files.size(), 2u);
  // A size above the five-byte placeholder shows the stale file was overwritten with a real JPEG.
  EXPECT_GT(fs::file_size(out + "/page_001.jpg"), 100u);
  std::ifstream notes(out + "/notes.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "keep me");
}

}  // namespace
}  // namespace quorvell::tool
