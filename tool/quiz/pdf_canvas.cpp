/*
 * Draws A4 PDF pages with Cairo and streams their bytes to a file descriptor through
 * write_to_descriptor. That callback reads the descriptor via a pointer to the canvas's own
 * descriptor_, so a canvas must keep its address: open() returns it on the heap and copies are
 * deleted. Drawing helpers take page coordinates and convert y with to_device_y.
 */
#include "tool/quiz/pdf_canvas.h"

#include <cairo-pdf.h>
#include <unistd.h>

#include <cerrno>
#include <numbers>

namespace quorvell::quiz {
namespace {

cairo_status_t write_to_descriptor(void* closure, const unsigned char* data, unsigned int length) {
  const int descriptor = *static_cast<const int*>(closure);
  // write may take fewer bytes than asked, so the loop continues from where it stopped. An
  // interrupted call is retried, and a zero-byte write counts as failure so the loop cannot spin.
  while (length > 0) {
    const ssize_t written = write(descriptor, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += written;
    length -= static_cast<unsigned int>(written);
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Key is complete only in this file, so no other code can make one to call the public constructor
// that make_unique needs.
struct PdfCanvas::Key {};

// descriptor_ is declared before surface_, so it already holds the descriptor when the surface
// that reads it through &descriptor_ is made.
PdfCanvas::PdfCanvas(const Key& /*key*/, int descriptor)
    : descriptor_(descriptor),
      surface_(cairo_pdf_surface_create_for_stream(write_to_descriptor, &descriptor_, kPageWidth,
                                                   kPageHeight)),
      cr_(cairo_create(surface_.get())) {}

std::expected<std::unique_ptr<PdfCanvas>, std::string> PdfCanvas::open(int descriptor) {
  auto canvas = std::make_unique<PdfCanvas>(Key{}, descriptor);
  // Only the context's status is checked: cairo_create on a surface in error gives a context
  // carrying that error.
  if (cairo_status(canvas->cr_.get()) != CAIRO_STATUS_SUCCESS) {
    return std::unexpected(std::string(cairo_status_to_string(cairo_status(canvas->cr_.get()))));
  }
  return canvas;
}

void PdfCanvas::end_page() {
  cairo_show_page(cr_.get());
}

std::expected<void, std::string> PdfCanvas::finish() {
  cairo_surface_finish(surface_.get());
  const cairo_status_t status = cairo_surface_status(surface_.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    return std::unexpected(std::string(cairo_status_to_string(status)));
  }
  return {};
}

void PdfCanvas::set_colour(Rgb colour) {
  cairo_set_source_rgb(cr_.get(), colour.red, colour.green, colour.blue);
}

void PdfCanvas::add_rect_path(const Rect& rect) {
  cairo_rectangle(cr_.get(), rect.x, to_device_y(rect.top()), rect.width, rect.height);
}

void PdfCanvas::add_rounded_rect_path(const Rect& rect, double radius) {
  cairo_t* cr = cr_.get();
  const double left = rect.x;
  const double right = rect.x + rect.width;
  // In device space y grows downward, so top is numerically smaller than bottom; a rect with
  // bottom 100 and height 20 has top 721.89 and bottom 741.89.
  const double top = to_device_y(rect.top());
  const double bottom = to_device_y(rect.bottom);
  constexpr double kQuarter = std::numbers::pi / 2;
  // A new sub-path keeps the first arc from being joined to an earlier current point; the quarter
  // arcs then run clockwise on the page from the top-right corner.
  cairo_new_sub_path(cr);
  cairo_arc(cr, right - radius, top + radius, radius, -kQuarter, 0);
  cairo_arc(cr, right - radius, bottom - radius, radius, 0, kQuarter);
  cairo_arc(cr, left + radius, bottom - radius, radius, kQuarter, 2 * kQuarter);
  cairo_arc(cr, left + radius, top + radius, radius, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cr);
}

void PdfCanvas::fill_page(Rgb colour) {
  fill_rect(Rect{0, 0, kPageWidth, kPageHeight}, colour);
}

void PdfCanvas::fill_rect(const Rect& rect, Rgb colour) {
  add_rect_path(rect);
  set_colour(colour);
  cairo_fill(cr_.get());
}

void PdfCanvas::stroke_rect(const Rect& rect, Rgb colour, double line_width) {
  add_rect_path(rect);
  set_colour(colour);
  cairo_set_line_width(cr_.get(), line_width);
  cairo_stroke(cr_.get());
}

void PdfCanvas::fill_rounded_rect(const Rect& rect, double radius, Rgb colour) {
  add_rounded_rect_path(rect, radius);
  set_colour(colour);
  cairo_set_fill_rule(cr_.get(), CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr_.get());
}

void PdfCanvas::stroke_rounded_rect(const Rect& rect, double radius, Rgb colour,
                                    double line_width) {
  add_rounded_rect_path(rect, radius);
  set_colour(colour);
  cairo_set_line_width(cr_.get(), line_width);
  cairo_stroke(cr_.get());
}

void PdfCanvas::stroke_line(double x1, double y1, double x2, double y2, Rgb colour,
                            double line_width, std::optional<double> dash) {
  cairo_t* cr = cr_.get();
  cairo_save(cr);
  // A one-element dash array makes the on and off lengths equal; save and restore keep the dash,
  // colour and width from reaching later drawing.
  if (dash) cairo_set_dash(cr, &*dash, 1, 0);
  cairo_move_to(cr, x1, to_device_y(y1));
  cairo_line_to(cr, x2, to_device_y(y2));
  set_colour(colour);
  cairo_set_line_width(cr, line_width);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void PdfCanvas::draw_image(cairo_surface_t* image, const Rect& rect) {
  cairo_t* cr = cr_.get();
  const int pixel_width = cairo_image_surface_get_width(image);
  const int pixel_height = cairo_image_surface_get_height(image);
  cairo_save(cr);
  cairo_translate(cr, rect.x, to_device_y(rect.top()));
  // A 200 x 100 pixel image drawn into a 100 x 50 rect is scaled by 0.5 both ways; the translate
  // puts pixel (0, 0) at the rect's top-left corner.
  cairo_scale(cr, rect.width / pixel_width, rect.height / pixel_height);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace quorvell::quiz
