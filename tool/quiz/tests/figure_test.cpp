/*
 * Tests figure sizing and SVG rasterising directly, then checks figures on rendered sheets by
 * reading image bounds and text lines back from the PDF. The cases cover width-bound, height-bound
 * and tiny images, natural sizes given by width and height, by units or by a view box, and the
 * default size. They also check that only inline data: images load inside SVG, that a diagram
 * takes priority over a photo, and that unusable figures are left out. Expected sizes follow
 * fit_figure's cap and minimums.
 */
#include <gtest/gtest.h>

#include "quiz_fixtures.h"
#include "tool/quiz/figure_size.h"
#include "tool/quiz/svg_raster.h"

namespace quorvell::quiz {
namespace {

using nlohmann::json;
using testing::question;
using testing::quiz;
using testing::render_sheet;
using testing::TempDir;

// fit_figure results are compared at two decimals, e.g. 479.28.
constexpr double kTolerance = 0.02;
// Drawn image bounds come back from the reader rounded outward to whole points.
constexpr double kDrawnTolerance = 1.0;

TEST(FigureSize, ScalesDownToFitNeverUpAndKeepsTheMinimums) {
  struct Case {
    double width, height, max_height, drawn_width, drawn_height;
  };
  // Traces: 2000 x 500 scales by 479.28 / 2000 = 0.23964, giving 119.82 high. 100 x 800 scales by
  // 220 / 800 to 27.5 wide, raised to 40. 20 x 10 is raised to 40 x 30. 600 x 400 scales by 165 /
  // 400 = 0.4125, giving 247.5.
  const std::vector<Case> cases = {
      {2000, 500, 220, 479.28, 119.82},  // bound by the width
      {100, 800, 220, 40, 220},          // bound by the height, then widened to 40
      {20, 10, 220, 40, 30},             // small: not enlarged, stretched to the minimums
      {600, 400, 165, 247.5, 165},       // a 300 x 200 diagram at twice its size
      {200, 100, 220, 200, 100},         // fits: drawn as it is
  };
  for (const Case& c : cases) {
    const FigureSize size = fit_figure(c.width, c.height, c.max_height);
    EXPECT_NEAR(size.width, c.drawn_width, kTolerance) << c.width << "x" << c.height;
    EXPECT_NEAR(size.height, c.drawn_height, kTolerance) << c.width << "x" << c.height;
  }
}

TEST(SvgRaster, RasterisesAtTwiceTheNaturalSize) {
  struct Case {
    std::string markup;
    int width, height;
  };
  const std::string body = R"(<rect x="10" y="10" width="50" height="50" fill="red"/></svg>)";
  // Expected doubled sizes: 300 x 200 gives 600 x 400. 1in at 96 dpi and 48px give 192 x 96. The
  // view box gives 240 x 120. No size, or a zero width and height, falls back to 420 x 150,
  // rasterised at 840 x 300.
  const std::vector<Case> cases = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">)" + body, 600, 400},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="48px">)" + body, 192, 96},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 60">)" + body, 240, 120},
      {R"(<svg xmlns="http://www.w3.org/2000/svg">)" + body, 840, 300},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0">)" + body, 840, 300},
  };
  for (const Case& c : cases) {
    const SurfacePtr image = load_svg_as_image(c.markup);
    ASSERT_TRUE(image) << c.markup;
    EXPECT_EQ(cairo_image_surface_get_width(image.get()), c.width) << c.markup;
    EXPECT_EQ(cairo_image_surface_get_height(image.get()), c.height) << c.markup;
  }
}

TEST(SvgRaster, UnreadableOrOversizedMarkupGivesNothing) {
  const std::string huge =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="8000" height="8000"/>)";
  // Empty text, plain text, an unclosed tag and a non-SVG root must all fail to parse. The 8000 x
  // 8000 SVG parses but, at twice its size, asks for a 16000 x 16000 bitmap.
  for (const std::string& markup : {std::string(), std::string("not svg"), std::string("<svg"),
                                    std::string("<html><body/></html>"), huge}) {
    EXPECT_FALSE(load_svg_as_image(markup)) << markup;
  }
}

// Pixels whose colour is pure red, in an ARGB32 surface.
int red_pixels(cairo_surface_t* image) {
  // Rows are addressed by stride, not width times 4, since cairo may pad rows.
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* pixels = cairo_image_surface_get_data(image);
  int count = 0;
  for (int row = 0; row < cairo_image_surface_get_height(image); ++row) {
    for (int column = 0; column < cairo_image_surface_get_width(image); ++column) {
      const unsigned char* pixel = pixels + row * stride + column * 4;
      // ARGB32 is a native-endian 32-bit word, so on a little-endian host the bytes are blue,
      // green, red, alpha; pixel[2] is red.
      if (pixel[2] > 200 && pixel[1] < 60 && pixel[0] < 60) ++count;
    }
  }
  return count;
}

std::string svg_with_image(const std::string& href) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")"
         R"( width="40" height="40"><image x="0" y="0" width="40" height="40" xlink:href=")" +
         href + R"("/></svg>)";
}

TEST(SvgRaster, LoadsInlineImagesButNoLocalFile) {
  const TempDir dir;
  const std::string red = dir.file("red.png");
  {
    // An 8 x 8 solid red PNG is written to the temp directory, for the local-file cases below.
    const SurfacePtr image{cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8)};
    const CairoPtr cr{cairo_create(image.get())};
    cairo_set_source_rgb(cr.get(), 1, 0, 0);
    cairo_paint(cr.get());
    cairo_surface_write_to_png(image.get(), red.c_str());
  }
  // The same red square inline: the control that shows an image would be seen if loaded.
  gchar* contents = nullptr;
  gsize length = 0;
  ASSERT_TRUE(g_file_get_contents(red.c_str(), &contents, &length, nullptr));
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(contents), length);
  const std::string inline_red = std::string("data:image/png;base64,") + encoded;
  g_free(encoded);
  g_free(contents);
  const SurfacePtr shown = load_svg_as_image(svg_with_image(inline_red));
  ASSERT_TRUE(shown);
  // The 40 x 40 SVG is rasterised at 80 x 80, 6400 pixels, so well over 1000 red pixels means the
  // inline image was drawn.
  EXPECT_GT(red_pixels(shown.get()), 1000);

  // A relative path that leaves the temp directory through its parent and comes back, to check
  // that paths outside the SVG's own text are also refused.
  const std::string sibling = "../" + dir.path().filename().string() + "/red.png";
  // Absolute path, file URL, bare name and the round-trip path must all still render, but with no
  // red at all, since the image is skipped.
  for (const std::string& href : {red, "file://" + red, std::string("red.png"), sibling}) {
    const SurfacePtr image = load_svg_as_image(svg_with_image(href));
    ASSERT_TRUE(image) << href;
    EXPECT_EQ(red_pixels(image.get()), 0) << href;
  }
}

// Sets image_path on a question record, so the sheet loads it through the default image loader.
json with_image(json q, const std::string& path) {
  q["image_path"] = path;
  return q;
}

TEST(SheetFigure, DrawsImagesAndDiagramsAtTheirFittedSizes) {
  const TempDir dir;
  struct Case {
    int width, height;
    double drawn_width, drawn_height;
  };
  // The same sizes as the fit_figure cases with the 220 photo cap, now checked as drawn on the
  // sheet.
  const std::vector<Case> cases = {
      {2000, 500, 479.28, 119.82}, {100, 800, 40, 220}, {20, 10, 40, 30}};
  json questions = json::array();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string path = dir.file("figure" + std::to_string(i) + ".png");
    testing::write_png(path, cases[i].width, cases[i].height);
    questions.push_back(with_image(question(static_cast<int>(i) + 1, "看图"), path));
  }
  // A 300 x 200 diagram is rasterised at 600 x 400 and capped at 165 high, so it should be drawn
  // 247.5 x 165.
  json diagram = question(9, "看示意图");
  diagram["diagram_svg"] =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200"><circle cx="150" cy="100" r="80"/></svg>)";
  questions.push_back(diagram);

  const auto sheet = render_sheet(dir, quiz(true, questions));
  ASSERT_TRUE(sheet.result.ok) << sheet.result.error.value_or("");
  std::vector<Rect> drawn;
  // Images are collected page by page in drawing order, so index i matches question i even when
  // figures fall on later pages.
  for (int page = 0; page < sheet.pdf->page_count(); ++page) {
    for (const Rect& image : sheet.pdf->images(page)) drawn.push_back(image);
  }
  ASSERT_EQ(drawn.size(), 4U);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_NEAR(drawn[i].x, 58, kDrawnTolerance);
    EXPECT_NEAR(drawn[i].width, cases[i].drawn_width, kDrawnTolerance) << i;
    EXPECT_NEAR(drawn[i].height, cases[i].drawn_height, kDrawnTolerance) << i;
  }
  EXPECT_NEAR(drawn[3].width, 247.5, kDrawnTolerance);
  EXPECT_NEAR(drawn[3].height, 165, kDrawnTolerance);
  // Only photographed figures carry the caption.
  int captions = 0;
  for (const auto& [page, line] : sheet.pdf->all_lines()) {
    if (line.text == "（原卷参考配图）") {
      ++captions;
      EXPECT_NEAR(line.bounds.x, 58, 0.6);
    }
  }
  // Three photos each carry a caption; the diagram adds none.
  EXPECT_EQ(captions, 3);
}

TEST(SheetFigure, DiagramWinsOverImageAndUnusableFiguresAreLeftOut) {
  const TempDir dir;
  const std::string photo = dir.file("photo.png");
  testing::write_png(photo, 300, 300);
  testing::write_file(dir.file("broken.png"), "not an image");
  // Question 1 has both a diagram and a photo; the diagram must win. Question 2's unclosed SVG
  // must fall back to its photo. Questions 3 and 4, a missing file and a file that is not an
  // image, must draw no figure.
  json both = with_image(question(1, "两者都有"), photo);
  both["diagram_svg"] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"/>)";
  json bad_svg = with_image(question(2, "坏的示意图，退回到照片"), photo);
  bad_svg["diagram_svg"] = "<svg";
  const json missing = with_image(question(3, "图片不存在"), dir.file("missing.png"));
  const json broken = with_image(question(4, "图片损坏"), dir.file("broken.png"));

  const auto sheet = render_sheet(dir, quiz(false, json::array({both, bad_svg, missing, broken})));
  ASSERT_TRUE(sheet.result.ok) << sheet.result.error.value_or("");
  std::vector<Rect> drawn;
  int captions = 0;
  for (int page = 0; page < sheet.pdf->page_count(); ++page) {
    for (const Rect& image : sheet.pdf->images(page)) drawn.push_back(image);
    captions +=
        static_cast<int>(testing::lines_containing(*sheet.pdf, page, "原卷参考配图").size());
  }
  ASSERT_EQ(drawn.size(), 2U);
  EXPECT_NEAR(drawn[0].width, 200, kDrawnTolerance);  // the 100 x 50 diagram, rasterised 200 x 100
  EXPECT_NEAR(drawn[1].width, 220, kDrawnTolerance);  // the 300 x 300 photo, bound by its height
  // Only the fallback photo of question 2 is drawn as a photo, so exactly one caption appears.
  EXPECT_EQ(captions, 1);
}

}  // namespace
}  // namespace quorvell::quiz
