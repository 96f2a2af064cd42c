#pragma once

#include "tool/image/decode_image.h"
#include "tool/ocr/render_pdf_page.h"

namespace quorvell::tool {

// An 8-bit grey Leptonica copy of an opaque Cairo image surface at `dpi` dots per inch, each
// `reduction` x `reduction` block of the surface averaged into one pixel (a page drawn with
// render_pdf_page's `oversample` comes back at its plain size); null when the surface is not a
// 32-bit image or the copy cannot be made.
[[nodiscard]] PixPtr surface_to_pix(cairo_surface_t& surface, int dpi, int reduction = 1);

}  // namespace quorvell::tool
