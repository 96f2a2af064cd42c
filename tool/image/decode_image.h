#pragma once

#include <leptonica/allheaders.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

namespace quorvell::tool {

struct PixDeleter {
  void operator()(Pix* pix) const { pixDestroy(&pix); }
};
// A Leptonica image owned by its holder.
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Images with more pixels than this are refused before decoding: a few bytes of PNG can claim
// 20000 x 20000 pixels, and decoding such a file would take gigabytes.
inline constexpr std::int64_t kMaxImagePixels = 100'000'000;

// Decodes the first frame of a PNG, JPEG, TIFF, GIF, BMP or WebP file, whatever its name, in its
// stored depth (1, 8 with or without a colour map, or 32 bits). Fails on a missing or unreadable
// file, a format that is not one of those, damaged data, or more than kMaxImagePixels pixels.
[[nodiscard]] std::expected<PixPtr, std::string> decode_image_file(const std::string& path);

}  // namespace quorvell::tool
