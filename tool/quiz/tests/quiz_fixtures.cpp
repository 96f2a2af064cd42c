/*
 * Builds complete JSON quiz records with fixed member values, writes files and single-colour PNGs,
 * and renders a record to a PDF that it opens with PdfProbe.
 */
#include "quiz_fixtures.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace quorvell::quiz::testing {

nlohmann::json question(std::int64_t index, const std::string& stem, nlohmann::json options) {
  // Every question gets answer "B" and the same explanation, source and knowledge point. Tests
  // change members afterwards.
  return {{"index", index},         {"type", "单选题"},
          {"stem", stem},           {"options", std::move(options)},
          {"answer", "B"},          {"explanation", "因为二加二等于四。"},
          {"source_ref", "期中卷"}, {"knowledge_point", "加法"}};
}

nlohmann::json quiz(bool include_answers, nlohmann::json questions) {
  return {{"title", "三年级数学练习"},
          {"subtitle", "共 10 题"},
          {"include_answers", include_answers},
          {"questions", std::move(questions)}};
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

void write_png(const std::string& path, int width, int height) {
  const SurfacePtr image{cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)};
  const CairoPtr cr{cairo_create(image.get())};
  cairo_set_source_rgb(cr.get(), 0.2, 0.4, 0.8);
  cairo_paint(cr.get());
  cairo_surface_write_to_png(image.get(), path.c_str());
}

// Uses the fixed names quiz.json and sheet.pdf, so a second call in the same directory overwrites
// the first. pdf stays nullopt when rendering fails.
RenderedSheet render_sheet(const TempDir& dir, const nlohmann::json& record) {
  const std::string input = dir.file("quiz.json");
  const std::string output = dir.file("sheet.pdf");
  write_file(input, record.dump());
  RenderedSheet sheet{run_render_quiz_pdf(input, output), std::nullopt};
  if (sheet.result.ok) sheet.pdf = PdfProbe::open(output);
  return sheet;
}

}  // namespace quorvell::quiz::testing
