#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tool/cli/records.h"
#include "tool/ocr/text_recognizer.h"

namespace quorvell::tool {

// PDF pages are drawn at 2 pixels per point, the longer side at most 2200 pixels.
inline constexpr double kOcrScale = 2.0;
inline constexpr double kOcrMaxDim = 2200.0;

// True when the last path component's extension is "pdf" in any case.
[[nodiscard]] bool is_pdf_path(std::string_view path);

// The whole text of a PDF: each non-empty page as "[第N页]", a newline and its text, the parts
// separated by a blank line; empty pages add nothing.
[[nodiscard]] std::string join_pdf_pages(const std::vector<std::string>& pages);

// Recognises an image file (first frame) or the first `max_pages` pages of a PDF. PDF pages are
// recognised on `workers` threads, each with its own recogniser from `make_recognizer`; the
// result is the same for any number of workers. Load failures give ok false with "Failed to
// load image" or "Failed to open PDF"; a page that cannot be drawn or recognised gives an empty
// page text.
[[nodiscard]] OcrOutput run_ocr(const std::string& path, std::int64_t max_pages,
                                const RecognizerFactory& make_recognizer, int workers);

// As above with Tesseract, on page_worker_count() threads.
[[nodiscard]] OcrOutput run_ocr(const std::string& path, std::int64_t max_pages);

}  // namespace quorvell::tool
