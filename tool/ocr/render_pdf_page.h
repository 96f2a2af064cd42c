#pragma once

#include <cairo.h>
#include <poppler.h>

#include <memory>
#include <optional>

namespace quorvell::tool {

// A page's drawing box in PDF points.
struct PageBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct PixelSize {
  int width = 0;
  int height = 0;
};

// The bitmap size for a page drawn at `scale` pixels per point with its longer side capped at
// `max_dim` (aspect kept), each side rounded half away from zero and at least 1; nothing when the
// box has no positive width and height.
[[nodiscard]] std::optional<PixelSize> page_pixel_size(const PageBox& box, double scale,
                                                       double max_dim);

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
// A Cairo image surface, 32 bits per pixel, premultiplied alpha.
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Draws `page` on opaque white at the size page_pixel_size gives for its box, times `oversample`
// in each direction; null when the box is empty or the bitmap cannot be made.
[[nodiscard]] SurfacePtr render_pdf_page(PopplerPage& page, double scale, double max_dim,
                                         int oversample = 1);

}  // namespace quorvell::tool
