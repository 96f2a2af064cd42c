#pragma once

#include <cairo.h>

#include <expected>
#include <string>

namespace quorvell::tool {

// Encodes an opaque 32-bit Cairo image surface as a JPEG without alpha at `quality` (1..100)
// and writes it to `path`, replacing any file there. The file appears whole or not at all: the
// data goes to a temporary file beside it that is renamed into place. Fails with the reason.
[[nodiscard]] std::expected<void, std::string> save_jpeg(cairo_surface_t& surface,
                                                         const std::string& path, int quality);

}  // namespace quorvell::tool
