#pragma once

#include <string>

#include "tool/cli/records.h"
#include "tool/quiz/image_file.h"
#include "tool/quiz/quiz_sheet.h"

namespace quorvell::quiz {

// Reads the quiz record at `json_path` and writes its A4 sheet to `output_path`, creating
// missing parent directories; the file appears whole or not at all. "path" echoes
// `output_path`. Errors: "Invalid quiz JSON", "Failed to create PDF context",
// "Failed to write PDF".
[[nodiscard]] tool::PdfGenOutput run_render_quiz_pdf(
    const std::string& json_path, const std::string& output_path,
    const ImageLoader& load_image = load_image_file);

}  // namespace quorvell::quiz
