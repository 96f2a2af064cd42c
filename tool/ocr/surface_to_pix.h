#pragma once

#include "tool/image/decode_image.h"
#include "tool/ocr/render_pdf_page.h"

namespace quorvell::tool {

// A 32-bit Leptonica copy of an opaque Cairo image surface, at `dpi` dots per inch; null when
// the surface is not a 32-bit image or the copy cannot be made.
[[nodiscard]] PixPtr surface_to_pix(cairo_surface_t& surface, int dpi);

// The same copy reduced `factor` times in each direction by averaging each factor x factor block
// (a surface drawn with render_pdf_page's `oversample` back at its plain size).
[[nodiscard]] PixPtr surface_to_reduced_pix(cairo_surface_t& surface, int dpi, int factor);

}  // namespace quorvell::tool
