#pragma once

#include <poppler.h>

#include <optional>
#include <string>
#include <vector>

#include "tool/quiz/glib_handles.h"
#include "tool/quiz/page_geometry.h"

namespace quorvell::quiz::testing {

// A line of text as Poppler reads it back, with its bounds in page coordinates.
struct TextLine {
  std::string text;
  Rect bounds;
};

// Reads a written PDF back the way a viewer would: pages, sizes, text with positions, images.
class PdfProbe {
 public:
  // Null when the file is not a readable PDF.
  [[nodiscard]] static std::optional<PdfProbe> open(const std::string& path);

  [[nodiscard]] int page_count() const;
  [[nodiscard]] std::pair<double, double> page_size(int page) const;
  // The page's text lines from top to bottom, whitespace at their ends removed.
  [[nodiscard]] std::vector<TextLine> lines(int page) const;
  // Every line of every page: (page, line).
  [[nodiscard]] std::vector<std::pair<int, TextLine>> all_lines() const;
  // Where images are drawn on the page, from top to bottom; the reader rounds the bounds
  // outward to whole points.
  [[nodiscard]] std::vector<Rect> images(int page) const;
  // The page rasterised on white at `scale` pixels per point.
  [[nodiscard]] SurfacePtr render(int page, double scale) const;

 private:
  explicit PdfProbe(GObjectPtr<PopplerDocument> document);
  [[nodiscard]] GObjectPtr<PopplerPage> page(int index) const;

  GObjectPtr<PopplerDocument> document_;
};

// Lines on page `page` (0-based) whose text contains `needle`.
[[nodiscard]] std::vector<TextLine> lines_containing(const PdfProbe& pdf, int page,
                                                     const std::string& needle);

}  // namespace quorvell::quiz::testing
