#include "tool/quiz/svg_raster.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

#include "tool/image/decode_image.h"

namespace quorvell::quiz {
namespace {

struct NaturalSize {
  double width = 0;
  double height = 0;
};

// CSS pixels, as a browser counts them: 96 per inch.
constexpr double kDotsPerInch = 96;

// The width and height attributes in absolute units, else the view box, else nothing (0 x 0).
NaturalSize natural_size(RsvgHandle* handle) {
  NaturalSize size;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &size.width, &size.height)) return size;
  gboolean has_width = FALSE;
  gboolean has_height = FALSE;
  gboolean has_view_box = FALSE;
  RsvgLength width{};
  RsvgLength height{};
  RsvgRectangle view_box{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &width, &has_height, &height,
                                       &has_view_box, &view_box);
  if (has_view_box) return NaturalSize{view_box.width, view_box.height};
  return NaturalSize{};
}

// Cairo's largest image side; a bigger bitmap cannot be made.
constexpr double kMaxSide = 32767;

// A diagram may not cost more memory than the largest image file the tool decodes.
bool too_large(double width, double height) {
  return width > kMaxSide || height > kMaxSide ||
         width * height > static_cast<double>(tool::kMaxImagePixels);
}

int pixels(double length) {
  return std::max(1, static_cast<int>(std::round(length)));
}

}  // namespace

SurfacePtr load_svg_as_image(std::string_view markup) {
  GError* error = nullptr;
  // Made from data with no base file: librsvg then refuses every reference but data: URLs.
  const GObjectPtr<RsvgHandle> handle{rsvg_handle_new_from_data(
      reinterpret_cast<const guint8*>(markup.data()), markup.size(), &error)};
  if (!handle) {
    g_clear_error(&error);
    return nullptr;
  }
  rsvg_handle_set_dpi(handle.get(), kDotsPerInch);
  NaturalSize size = natural_size(handle.get());
  if (!(size.width > 1 && size.height > 1)) size = NaturalSize{420, 150};
  if (too_large(2 * size.width, 2 * size.height)) return nullptr;

  SurfacePtr image{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(2 * size.width),
                                              pixels(2 * size.height))};
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  const CairoPtr cr{cairo_create(image.get())};
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_scale(cr.get(), 2, 2);
  const RsvgRectangle viewport{0, 0, size.width, size.height};
  if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
    g_clear_error(&error);
    return nullptr;
  }
  cairo_surface_flush(image.get());
  return image;
}

}  // namespace quorvell::quiz
