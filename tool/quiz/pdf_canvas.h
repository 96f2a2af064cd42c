#pragma once

#include <cairo.h>

#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "tool/quiz/glib_handles.h"
#include "tool/quiz/page_geometry.h"

namespace quorvell::quiz {

// An A4 PDF document drawn with Cairo in page coordinates and streamed to a file descriptor.
class PdfCanvas {
 public:
  // Starts a document whose bytes go to `descriptor` (not owned); the first page is open.
  [[nodiscard]] static std::expected<std::unique_ptr<PdfCanvas>, std::string> open(int descriptor);

  struct Key;  // only open() constructs a canvas
  PdfCanvas(const Key&, int descriptor);
  PdfCanvas(const PdfCanvas&) = delete;
  PdfCanvas& operator=(const PdfCanvas&) = delete;
  ~PdfCanvas() = default;

  [[nodiscard]] cairo_t* cairo() const { return cr_.get(); }

  // Ends the current page; the next drawing goes on a new one.
  void end_page();
  // Writes the rest of the document; fails when any write failed.
  [[nodiscard]] std::expected<void, std::string> finish();

  void fill_page(Rgb colour);
  void fill_rect(const Rect& rect, Rgb colour);
  void stroke_rect(const Rect& rect, Rgb colour, double line_width);
  void fill_rounded_rect(const Rect& rect, double radius, Rgb colour);
  void stroke_rounded_rect(const Rect& rect, double radius, Rgb colour, double line_width);
  // A straight line; `dash` gives equal on and off lengths starting at phase 0.
  void stroke_line(double x1, double y1, double x2, double y2, Rgb colour, double line_width,
                   std::optional<double> dash = std::nullopt);
  // Draws `image` scaled to fill `rect`.
  void draw_image(cairo_surface_t* image, const Rect& rect);

 private:
  void add_rect_path(const Rect& rect);
  void add_rounded_rect_path(const Rect& rect, double radius);
  void set_colour(Rgb colour);

  int descriptor_;
  SurfacePtr surface_;
  CairoPtr cr_;
};

}  // namespace quorvell::quiz
