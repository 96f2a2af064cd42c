#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "pdf_probe.h"
#include "tool/quiz/render_quiz_pdf.h"
#include "tool/tests/temp_dir.h"

namespace quorvell::quiz::testing {

using tool::testing::TempDir;

// A question record with every required member; `stem` and `options` vary most between tests.
[[nodiscard]] nlohmann::json question(std::int64_t index, const std::string& stem,
                                      nlohmann::json options = nlohmann::json::array());

// A quiz record around `questions`.
[[nodiscard]] nlohmann::json quiz(bool include_answers, nlohmann::json questions);

void write_file(const std::string& path, const std::string& content);

// Writes a PNG of one colour, for image figures.
void write_png(const std::string& path, int width, int height);

struct RenderedSheet {
  tool::PdfGenOutput result;
  std::optional<PdfProbe> pdf;
};

// Writes `record` to a file in `dir`, renders it to sheet.pdf there and opens the result.
[[nodiscard]] RenderedSheet render_sheet(const TempDir& dir, const nlohmann::json& record);

}  // namespace quorvell::quiz::testing
