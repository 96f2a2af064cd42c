#include "tool/ocr/surface_to_pix.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace quorvell::tool {
namespace {

// Red, green and blue of Cairo's native 0xAARRGGBB word.
std::array<std::uint32_t, 3> channels(const unsigned char* pixel) {
  std::uint32_t argb = 0;
  std::memcpy(&argb, pixel, sizeof argb);
  return {(argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff};
}

}  // namespace

PixPtr surface_to_pix(cairo_surface_t& surface, int dpi, int reduction) {
  const auto format = cairo_image_surface_get_format(&surface);
  if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || reduction < 1) {
    return nullptr;
  }
  const int width = cairo_image_surface_get_width(&surface) / reduction;
  const int height = cairo_image_surface_get_height(&surface) / reduction;
  const std::ptrdiff_t stride = cairo_image_surface_get_stride(&surface);
  const unsigned char* data = cairo_image_surface_get_data(&surface);
  PixPtr pix(pixCreate(width, height, 32));
  if (!pix || !data) return nullptr;
  pixSetResolution(pix.get(), dpi, dpi);
  const auto block = static_cast<std::uint32_t>(reduction * reduction);
  const auto pix_words = static_cast<std::size_t>(pixGetWpl(pix.get()));
  l_uint32* pix_row = pixGetData(pix.get());
  for (int y = 0; y < height; ++y, pix_row += pix_words) {
    for (int x = 0; x < width; ++x) {
      std::array<std::uint32_t, 3> sum{};
      for (int dy = 0; dy < reduction; ++dy) {
        const unsigned char* row = data + (y * reduction + dy) * stride;
        for (int dx = 0; dx < reduction; ++dx) {
          const auto rgb = channels(row + static_cast<std::ptrdiff_t>(x * reduction + dx) * 4);
          for (std::size_t c = 0; c < 3; ++c) sum[c] += rgb[c];
        }
      }
      // Leptonica's word is 0xRRGGBBAA; the page is opaque. Averages round down, as in
      // Leptonica's own area-map reduction.
      pix_row[x] = (sum[0] / block) << 24 | (sum[1] / block) << 16 | (sum[2] / block) << 8 | 0xffu;
    }
  }
  return pix;
}

}  // namespace quorvell::tool
