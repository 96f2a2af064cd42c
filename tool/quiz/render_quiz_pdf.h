#pragma once

#include <cstdint>
#include <string>

#include "quiz/quiz_sheet.h"

namespace quorvell::quiz {

// Outcome of laying out a quiz sheet: the pages written, or the reason nothing was written.
struct QuizPdfResult {
  bool ok = false;
  std::int64_t page_count = 0;
  std::string error;
};

// Reads the quiz record at `json_path` and writes its A4 sheet to `output_path`, creating
// missing parent directories. The file appears whole or not at all. Errors: "Invalid quiz JSON",
// "Failed to create PDF context", "Failed to write PDF".
[[nodiscard]] QuizPdfResult run_render_quiz_pdf(const std::string& json_path,
                                                const std::string& output_path,
                                                const ImageLoader& load_image);

}  // namespace quorvell::quiz
