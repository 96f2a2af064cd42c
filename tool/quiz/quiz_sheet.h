#pragma once

#include <functional>
#include <string>

#include "tool/quiz/glib_handles.h"
#include "tool/quiz/quiz_input.h"
#include "tool/quiz/sheet_writer.h"

namespace quorvell::quiz {

// Decodes the first frame of the image file at a path into an ARGB32 image surface; null when
// the file is missing or not a decodable image.
using ImageLoader = std::function<SurfacePtr(const std::string& path)>;

// Draws the whole sheet from the cursor of page 1: heading, then each question with its stem,
// figure, options and answer area (ruled lines on the student sheet, answer boxes on the
// teacher sheet).
void draw_quiz_sheet(SheetWriter& writer, const QuizPdfInput& input, const ImageLoader& load_image);

// The stem's lines: split at every line break, trimmed of spaces, empty lines dropped.
[[nodiscard]] std::vector<std::string> stem_lines(std::string_view stem);

}  // namespace quorvell::quiz
