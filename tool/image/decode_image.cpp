/*
 * Checks a path and its image header with Leptonica before decoding the whole image.
 */
#include "tool/image/decode_image.h"

#include <sys/stat.h>

namespace quorvell::tool {

std::expected<PixPtr, std::string> decode_image_file(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::unexpected("'" + path + "' is not a readable file");
  }
  l_int32 format = 0, width = 0, height = 0, bits = 0, samples = 0, colormap = 0;
  // Only the header is read here, so the pixel limit below applies before any pixel data is
  // decoded.
  if (pixReadHeader(path.c_str(), &format, &width, &height, &bits, &samples, &colormap) != 0) {
    return std::unexpected("'" + path + "' is not an image of a supported format");
  }
  // The product is taken in 64 bits: 50000 x 50000 is 2.5 billion, which would overflow 32 bits,
  // and it exceeds the limit.
  if (static_cast<std::int64_t>(width) * height > kMaxImagePixels) {
    return std::unexpected("'" + path + "' has too many pixels (" + std::to_string(width) + " x " +
                           std::to_string(height) + ")");
  }
  // pixRead takes the first page of a TIFF and the first frame of a GIF.
  PixPtr pix(pixRead(path.c_str()));
  if (!pix) return std::unexpected("'" + path + "' could not be decoded");
  return pix;
}

}  // namespace quorvell::tool
