#include "tool/ocr/render_pdf_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tool/ocr/pdf_document.h"
#include "tool/ocr/run_ocr.h"
#include "tool/ocr/surface_to_pix.h"
#include "tool/render/run_render_pdf.h"
#include "tool/testing/fixture_documents.h"
#include "tool/tests/temp_dir.h"

namespace quorvell::tool {
namespace {

TEST(PagePixelSize, ScalesCapsTheLongerSideAndRoundsHalvesAway) {
  const struct {
    PageBox box;
    double scale;
    double max_dim;
    int width;
    int height;
  } cases[] = {
      {{0, 0, 595.28, 841.89}, kOcrScale, kOcrMaxDim, 1191, 1684},        // A4 for text recognition
      {{0, 0, 1000, 2000}, kOcrScale, kOcrMaxDim, 1100, 2200},            // capped
      {{0, 0, 2000, 1000}, kOcrScale, kOcrMaxDim, 2200, 1100},            // capped, landscape
      {{0, 0, 595.28, 841.89}, kRenderScale, kRenderMaxDim, 1072, 1515},  // A4 page image
      {{50, 80, 100.25, 10}, 2, 2200, 201, 20},                           // 200.5 rounds up
      {{0, 0, 0.1, 0.1}, 2, 2200, 1, 1},                                  // never below one pixel
      {{0, 0, 1100, 1100}, 2, 2200, 2200, 2200},                          // exactly at the cap
  };
  for (const auto& c : cases) {
    const auto size = page_pixel_size(c.box, c.scale, c.max_dim);
    ASSERT_TRUE(size.has_value()) << c.box.width << " x " << c.box.height;
    EXPECT_EQ(size->width, c.width) << c.box.width << " x " << c.box.height;
    EXPECT_EQ(size->height, c.height) << c.box.width << " x " << c.box.height;
  }
}

TEST(PagePixelSize, AnEmptyBoxHasNoBitmap) {
  for (const PageBox box : {PageBox{0, 0, 0, 842}, PageBox{0, 0, 595, 0}, PageBox{0, 0, -5, 842}}) {
    EXPECT_FALSE(page_pixel_size(box, 2, 2200).has_value()) << box.width << " x " << box.height;
  }
}

std::uint32_t pixel(cairo_surface_t& surface, int x, int y) {
  std::uint32_t value = 0;
  std::memcpy(&value,
              cairo_image_surface_get_data(&surface) +
                  static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(&surface) + x * 4,
              sizeof value);
  return value;
}

// The only page of a PDF with the given media box and content stream; null when it cannot be read.
PopplerPagePtr one_page(const testing::TempDir& dir, const std::string& media_box,
                        const std::string& content) {
  const auto path = dir.file("page.pdf");
  const bool written = testing::write_raw_pdf(
      path,
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [" + media_box +
           "] /Contents 4 0 R /Resources << >> >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"});
  auto document = written ? PdfDocument::open(path) : std::unexpected(std::string("not written"));
  return document ? document->page(0) : nullptr;
}

// A page whose media box does not start at the origin, with a red square in its lower-left
// corner and nothing else: the square must land in the bitmap's lower-left corner on white.
TEST(RenderPdfPage, DrawsTheMediaBoxFromItsOriginOnWhite) {
  testing::TempDir dir;
  const auto page = one_page(dir, "100 100 300 400", "1 0 0 rg 100 100 50 50 re f");
  ASSERT_TRUE(page);
  const SurfacePtr surface = render_pdf_page(*page, 2, 2200);
  ASSERT_TRUE(surface);
  EXPECT_EQ(cairo_image_surface_get_width(surface.get()), 400);
  EXPECT_EQ(cairo_image_surface_get_height(surface.get()), 600);
  constexpr std::uint32_t kRed = 0xffff0000, kWhite = 0xffffffff;
  EXPECT_EQ(pixel(*surface, 50, 550), kRed);
  EXPECT_EQ(pixel(*surface, 5, 595), kRed);
  EXPECT_EQ(pixel(*surface, 150, 550), kWhite);
  EXPECT_EQ(pixel(*surface, 50, 450), kWhite);
  EXPECT_EQ(pixel(*surface, 395, 5), kWhite);
}

// Drawn twice as fine and averaged back: the same bitmap size, the square where it was, and its
// edge blended into the pixel it crosses.
TEST(RenderPdfPage, OversampledPagesReduceToThePlainSize) {
  testing::TempDir dir;
  const auto page = one_page(dir, "0 0 100 100", "0 0 0 rg 0 0 50.25 100 re f");
  ASSERT_TRUE(page);
  const SurfacePtr surface = render_pdf_page(*page, 1, 2200, 2);
  ASSERT_TRUE(surface);
  EXPECT_EQ(cairo_image_surface_get_width(surface.get()), 200);
  const PixPtr pix = surface_to_pix(*surface, 144, 2);
  ASSERT_TRUE(pix);
  EXPECT_EQ(pixGetWidth(pix.get()), 100);
  EXPECT_EQ(pixGetHeight(pix.get()), 100);
  EXPECT_EQ(pixGetXRes(pix.get()), 144);
  EXPECT_EQ(pixGetDepth(pix.get()), 8);
  const auto grey = [&pix](int x) {
    l_uint32 value = 0;
    pixGetPixel(pix.get(), x, 50, &value);
    return static_cast<int>(value);
  };
  EXPECT_EQ(grey(10), 0);
  EXPECT_EQ(grey(49), 0);
  EXPECT_EQ(grey(51), 255);
  // The edge at 50.25 points covers a quarter of pixel 50: three quarters of white remain.
  EXPECT_NEAR(grey(50), 191, 2);
}

// Colour becomes the grey of Leptonica's luminance weights (0.3, 0.5, 0.2), rounded down.
TEST(RenderPdfPage, ColourPagesBecomeLuminance) {
  const struct {
    const char* fill;
    l_uint32 grey;
  } cases[] = {{"1 0 0 rg", 76}, {"0 1 0 rg", 127}, {"0 0 1 rg", 51}, {"1 1 1 rg", 255}};
  for (const auto& c : cases) {
    testing::TempDir dir;
    const auto page = one_page(dir, "0 0 10 10", std::string(c.fill) + " 0 0 10 10 re f");
    ASSERT_TRUE(page);
    const SurfacePtr surface = render_pdf_page(*page, 1, 2200, 2);
    ASSERT_TRUE(surface);
    const PixPtr pix = surface_to_pix(*surface, 72, 2);
    ASSERT_TRUE(pix);
    l_uint32 value = 0;
    pixGetPixel(pix.get(), 5, 5, &value);
    EXPECT_EQ(value, c.grey) << c.fill;
  }
}

TEST(RenderPdfPage, AZeroWidthMediaBoxGivesNothing) {
  testing::TempDir dir;
  const auto path = dir.file("thin.pdf");
  ASSERT_TRUE(testing::write_boxes_pdf(path, {"0 0 0 842"}));
  const auto document = PdfDocument::open(path);
  ASSERT_TRUE(document.has_value()) << document.error();
  const auto page = document->page(0);
  ASSERT_TRUE(page);
  EXPECT_FALSE(render_pdf_page(*page, 2, 2200));
}

}  // namespace
}  // namespace quorvell::tool
