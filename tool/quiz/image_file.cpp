/*
 * Loads an image file as a Cairo surface. decode_image_file decodes it, pixConvertTo32 brings any
 * depth to 32-bit words, and surface_from_rgba repacks each pixel into Cairo's premultiplied
 * layout.
 */
#include "tool/quiz/image_file.h"

#include <cstdint>

#include "tool/image/decode_image.h"

namespace quorvell::quiz {
namespace {

std::uint32_t premultiplied(std::uint32_t channel, std::uint32_t alpha) {
  // Rounds to nearest: channel 200 at alpha 128 gives 25727 / 255 = 100.
  return (channel * alpha + 127) / 255;
}

// Leptonica keeps 32-bit pixels as 0xRRGGBBAA words (alpha only with four samples); Cairo wants
// premultiplied 0xAARRGGBB.
SurfacePtr surface_from_rgba(Pix* rgba) {
  const auto width = static_cast<int>(pixGetWidth(rgba));
  const auto height = static_cast<int>(pixGetHeight(rgba));
  const bool has_alpha = pixGetSpp(rgba) == 4;
  SurfacePtr image{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Cairo needs a flush before its pixel data is written directly and mark_dirty afterwards, so
  // that it drops anything cached from the old contents.
  cairo_surface_flush(image.get());
  unsigned char* data = cairo_image_surface_get_data(image.get());
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(image.get()));
  const l_uint32* source = pixGetData(rgba);
  const auto words_per_line = static_cast<std::size_t>(pixGetWpl(rgba));
  for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
    // Rows are reached through the stride, which may be wider than four bytes per pixel.
    auto* line = reinterpret_cast<std::uint32_t*>(data + row * stride);
    for (std::size_t column = 0; column < static_cast<std::size_t>(width); ++column) {
      const std::uint32_t word = source[row * words_per_line + column];
      // Without a fourth sample the low byte is not alpha, so the pixel is taken as opaque.
      const std::uint32_t alpha = has_alpha ? word & 0xFFU : 0xFFU;
      line[column] = alpha << 24U | premultiplied(word >> 24U, alpha) << 16U |
                     premultiplied(word >> 16U & 0xFFU, alpha) << 8U |
                     premultiplied(word >> 8U & 0xFFU, alpha);
    }
  }
  cairo_surface_mark_dirty(image.get());
  return image;
}

}  // namespace

SurfacePtr load_image_file(const std::string& path) {
  const auto decoded = tool::decode_image_file(path);
  if (!decoded) return nullptr;
  const tool::PixPtr rgba{pixConvertTo32(decoded->get())};
  if (!rgba) return nullptr;
  return surface_from_rgba(rgba.get());
}

}  // namespace quorvell::quiz
