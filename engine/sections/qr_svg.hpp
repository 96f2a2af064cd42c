#pragma once

#include <expected>
#include <string>

namespace quorvell::engine {

// A QR code of `text` (error correction level M) as an SVG document with a four-module quiet
// zone; an error text when the text does not fit in a QR code.
[[nodiscard]] std::expected<std::string, std::string> qr_svg(const std::string& text);

// `svg` as a data URL usable as an image source ("data:image/svg+xml;base64,...").
[[nodiscard]] std::string svg_data_url(const std::string& svg);

}  // namespace quorvell::engine
