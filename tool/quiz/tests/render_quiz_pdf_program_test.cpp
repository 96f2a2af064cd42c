/*
 * Runs the OCR program as a child process with the render-quiz-pdf command inside a temp
 * directory. For a good record and a bad one, it checks the single JSON line on stdout, the empty
 * stderr, exit status 0 and what was written.
 */
#include <gtest/gtest.h>

#include "quiz_fixtures.h"
#include "tool/tests/run_program.h"

namespace quorvell::quiz {
namespace {

using nlohmann::json;
using testing::question;
using testing::quiz;
using testing::TempDir;
using tool::testing::ocr_program;
using tool::testing::run_program;

TEST(RenderQuizPdfProgram, PrintsOneRecordAndWritesTheSheet) {
  const TempDir dir;
  // Half-transparent blue: drawn over the white frame it must come out light blue.
  {
    const SurfacePtr image{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100)};
    const CairoPtr cr{cairo_create(image.get())};
    cairo_set_source_rgba(cr.get(), 0, 0, 1, 0.5);
    cairo_paint(cr.get());
    cairo_surface_write_to_png(image.get(), dir.file("figure.png").c_str());
  }
  json photo = question(1, "看图");
  photo["image_path"] = dir.file("figure.png");
  testing::write_file(dir.file("quiz.json"), quiz(true, json::array({photo})).dump());

  // Paths are relative to the working directory passed last. The out/ directory does not exist
  // yet, so the program must create it.
  const auto run = run_program(ocr_program(), {"render-quiz-pdf", "quiz.json", "out/sheet.pdf"},
                               dir.path().string());
  EXPECT_EQ(run.out, R"({"ok":true,"path":"out/sheet.pdf","page_count":1})"
                     "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_status, 0);

  const auto pdf = testing::PdfProbe::open(dir.file("out/sheet.pdf"));
  ASSERT_TRUE(pdf);
  const auto images = pdf->images(0);
  ASSERT_EQ(images.size(), 1U);
  EXPECT_NEAR(images[0].width, 200, 1.0);
  const SurfacePtr page = pdf->render(0, 1);
  const int x = static_cast<int>(images[0].x + images[0].width / 2);
  // Rect y is bottom-up while raster rows run top-down, so the centre row of the image is the page
  // height minus its bottom and half its height.
  const int y = static_cast<int>(kPageHeight - images[0].bottom - images[0].height / 2);
  const unsigned char* pixel = cairo_image_surface_get_data(page.get()) +
                               y * cairo_image_surface_get_stride(page.get()) + x * 4;
  // RGB24 pixels are stored B, G, R in memory on little-endian hosts. Half blue over white gives
  // 255 × 0.5 ≈ 128 for red and green.
  EXPECT_NEAR(pixel[2], 128, 3);  // red
  EXPECT_NEAR(pixel[1], 128, 3);  // green
  EXPECT_NEAR(pixel[0], 255, 3);  // blue
}

TEST(RenderQuizPdfProgram, ReportsABadRecordAsAResult) {
  const TempDir dir;
  testing::write_file(dir.file("quiz.json"), R"({"title": "缺少其余字段"})");
  const auto run = run_program(ocr_program(), {"render-quiz-pdf", "quiz.json", "sheet.pdf"},
                               dir.path().string());
  EXPECT_EQ(run.out, R"({"ok":false,"path":"sheet.pdf","page_count":0,"error":"Invalid quiz JSON"})"
                     "\n");
  EXPECT_EQ(run.err, "");
  // A bad record still exits with status 0, and the failure appears only in the JSON line.
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("sheet.pdf")));
}

}  // namespace
}  // namespace quorvell::quiz
