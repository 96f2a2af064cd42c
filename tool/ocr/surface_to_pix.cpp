#include "tool/ocr/surface_to_pix.h"

#include <cstdint>
#include <cstring>

namespace quorvell::tool {

PixPtr surface_to_pix(cairo_surface_t& surface, int dpi) {
  if (cairo_image_surface_get_format(&surface) != CAIRO_FORMAT_ARGB32 &&
      cairo_image_surface_get_format(&surface) != CAIRO_FORMAT_RGB24) {
    return nullptr;
  }
  const int width = cairo_image_surface_get_width(&surface);
  const int height = cairo_image_surface_get_height(&surface);
  const int stride = cairo_image_surface_get_stride(&surface);
  const unsigned char* data = cairo_image_surface_get_data(&surface);
  PixPtr pix(pixCreate(width, height, 32));
  if (!pix || !data) return nullptr;
  pixSetResolution(pix.get(), dpi, dpi);
  const auto pix_words = static_cast<std::size_t>(pixGetWpl(pix.get()));
  l_uint32* pix_row = pixGetData(pix.get());
  for (int y = 0; y < height; ++y, pix_row += pix_words) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      // Cairo keeps 0xAARRGGBB in native order; Leptonica wants 0xRRGGBBAA.
      std::uint32_t argb = 0;
      std::memcpy(&argb, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof argb);
      pix_row[x] = (argb << 8) | (argb >> 24);
    }
  }
  return pix;
}

PixPtr surface_to_reduced_pix(cairo_surface_t& surface, int dpi, int factor) {
  PixPtr full = surface_to_pix(surface, dpi);
  if (!full || factor == 1) return full;
  const float reduction = 1.0f / static_cast<float>(factor);
  PixPtr reduced(pixScaleAreaMap(full.get(), reduction, reduction));
  if (reduced) pixSetResolution(reduced.get(), dpi, dpi);
  return reduced;
}

}  // namespace quorvell::tool
