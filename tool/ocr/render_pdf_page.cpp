#include "tool/ocr/render_pdf_page.h"

#include <algorithm>
#include <cmath>

namespace quorvell::tool {
namespace {

int to_pixels(double length) {
  return std::max(1, static_cast<int>(std::lround(length)));
}

// Poppler's GLib interface draws the crop box, which is the media box unless the file narrows it.
PageBox drawing_box(PopplerPage& page) {
  PopplerRectangle rect{};
  poppler_page_get_crop_box(&page, &rect);
  return {std::min(rect.x1, rect.x2), std::min(rect.y1, rect.y2), std::abs(rect.x2 - rect.x1),
          std::abs(rect.y2 - rect.y1)};
}

}  // namespace

std::optional<PixelSize> page_pixel_size(const PageBox& box, double scale, double max_dim) {
  if (!(box.width > 0) || !(box.height > 0)) return std::nullopt;
  double width = box.width * scale;
  double height = box.height * scale;
  const double longer = std::max(width, height);
  if (longer > max_dim) {
    width *= max_dim / longer;
    height *= max_dim / longer;
  }
  return PixelSize{to_pixels(width), to_pixels(height)};
}

SurfacePtr render_pdf_page(PopplerPage& page, double scale, double max_dim, int oversample) {
  const PageBox box = drawing_box(page);
  auto size = page_pixel_size(box, scale, max_dim);
  if (!size) return nullptr;
  size->width *= oversample;
  size->height *= oversample;
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size->width, size->height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;

  cairo_t* cr = cairo_create(surface.get());
  // White first, so transparent parts of the page read as paper.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Poppler already places the box's origin at the bitmap's corner; only the scale is ours.
  cairo_scale(cr, size->width / box.width, size->height / box.height);
  poppler_page_render(&page, cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  if (!drawn) return nullptr;
  return surface;
}

}  // namespace quorvell::tool
