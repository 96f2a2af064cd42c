#pragma once

#include <string_view>

#include "tool/quiz/glib_handles.h"

namespace quorvell::quiz {

// Rasterises SVG markup on white at twice its natural size (420 x 150 when it states none),
// as an ARGB32 image surface; null when the markup is not a readable SVG or the bitmap would
// have more pixels than an image file may have. The markup cannot make this read a local file
// or reach the network: only resources inline as data: URLs are loaded.
[[nodiscard]] SurfacePtr load_svg_as_image(std::string_view markup);

}  // namespace quorvell::quiz
