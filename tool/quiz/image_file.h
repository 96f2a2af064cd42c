#pragma once

#include <string>

#include "tool/quiz/glib_handles.h"

namespace quorvell::quiz {

// The first frame of the image file at `path` (PNG, JPEG, TIFF, GIF, BMP or WebP) as an ARGB32
// image surface; null when the file is missing or does not decode.
[[nodiscard]] SurfacePtr load_image_file(const std::string& path);

}  // namespace quorvell::quiz
