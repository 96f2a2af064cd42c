#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvell::tool {

// Result of "ocr", and of the usage and unknown-command errors of every command.
struct OcrOutput {
  bool ok = false;
  std::vector<std::string> pages;
  std::string text;
  std::int64_t page_count = 0;
  std::optional<std::string> error;
};

// Result of "render-pdf".
struct RenderOutput {
  bool ok = false;
  std::vector<std::string> files;
  std::int64_t page_count = 0;
  std::optional<std::string> error;
};

// Result of "render-quiz-pdf".
struct PdfGenOutput {
  bool ok = false;
  std::string path;
  std::int64_t page_count = 0;
  std::optional<std::string> error;
};

// Records of a failed run: ok false, empty lists and texts, and the message.
[[nodiscard]] OcrOutput ocr_failure(std::int64_t page_count, std::string error);
[[nodiscard]] RenderOutput render_failure(std::string error);
[[nodiscard]] PdfGenOutput pdf_gen_failure(std::string path, std::string error);

// The record as one compact JSON object, members in declaration order, an absent error left out;
// the fixed line {"ok":false,"error":"json encode failed"} when a text is not valid UTF-8.
[[nodiscard]] std::string to_json_line(const OcrOutput& output);
[[nodiscard]] std::string to_json_line(const RenderOutput& output);
[[nodiscard]] std::string to_json_line(const PdfGenOutput& output);

// The line printed when a record cannot be encoded.
inline constexpr std::string_view kEncodeFailedLine =
    R"({"ok":false,"error":"json encode failed"})";

}  // namespace quorvell::tool
