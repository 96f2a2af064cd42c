#include "tool/ocr/surface_to_pix.h"

#include <cstdint>
#include <cstring>

namespace quorvell::tool {
namespace {

// Leptonica's luminance weights (0.3 red, 0.5 green, 0.2 blue) in 1/1024ths: the grey the
// recogniser would make of a colour bitmap itself, made here while averaging, which spares it
// a conversion and three quarters of the bitmap.
constexpr std::uint32_t kRedWeight = 307, kGreenWeight = 512, kBlueWeight = 205;

// Weighted luminance of Cairo's native 0xAARRGGBB word, times 1024.
std::uint32_t luminance(const unsigned char* pixel) {
  std::uint32_t argb = 0;
  std::memcpy(&argb, pixel, sizeof argb);
  return kRedWeight * ((argb >> 16) & 0xff) + kGreenWeight * ((argb >> 8) & 0xff) +
         kBlueWeight * (argb & 0xff);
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
  PixPtr pix(pixCreate(width, height, 8));
  if (!pix || !data) return nullptr;
  pixSetResolution(pix.get(), dpi, dpi);
  const auto divisor = 1024u * static_cast<std::uint32_t>(reduction * reduction);
  const auto pix_words = static_cast<std::size_t>(pixGetWpl(pix.get()));
  l_uint32* pix_row = pixGetData(pix.get());
  for (int y = 0; y < height; ++y, pix_row += pix_words) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t sum = 0;
      for (int dy = 0; dy < reduction; ++dy) {
        const unsigned char* row = data + (y * reduction + dy) * stride;
        for (int dx = 0; dx < reduction; ++dx) {
          sum += luminance(row + static_cast<std::ptrdiff_t>(x * reduction + dx) * 4);
        }
      }
      // Rounds down, like Leptonica's area-map reduction: white stays 255 and black 0.
      SET_DATA_BYTE(pix_row, x, static_cast<l_uint8>(sum / divisor));
    }
  }
  return pix;
}

}  // namespace quorvell::tool
