#include "sections/qr_svg.hpp"

#include <qrencode.h>

#include <memory>

#include "core/base64.hpp"

namespace quorvell::engine {

namespace {

constexpr int kQuietZone = 4;

struct QrCodeFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

std::expected<std::string, std::string> qr_svg(const std::string& text) {
  std::unique_ptr<QRcode, QrCodeFree> code(
      QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M));
  if (!code) return std::unexpected("the text is too long for a QR code");
  const int width = code->width;
  const int size = width + 2 * kQuietZone;
  std::string path;
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      // The lowest bit of each module byte says whether it is dark.
      if (code->data[y * width + x] & 1) {
        // Appended piece by piece: GCC 12 misreports chained std::string concatenation here
        // under -O3 as overlapping memcpy (-Wrestrict, GCC bug 105329).
        path.append("M").append(std::to_string(x + kQuietZone)).append(" ");
        path.append(std::to_string(y + kQuietZone)).append("h1v1h-1z");
      }
    }
  }
  const std::string side = std::to_string(size);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + side + " " + side +
         "\" shape-rendering=\"crispEdges\"><rect width=\"" + side + "\" height=\"" + side +
         "\" fill=\"#fff\"/><path fill=\"#000\" d=\"" + path + "\"/></svg>";
}

std::string svg_data_url(const std::string& svg) { return "data:image/svg+xml;base64," + base64_encode(svg); }

}  // namespace quorvell::engine
