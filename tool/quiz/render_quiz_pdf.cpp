/*
 * Renders a quiz record file to a PDF in a fixed sequence: decode the input, prepare the target
 * directory, open the atomic output and a PDF canvas on its descriptor, then lay the sheet out
 * through a SheetWriter. The canvas must finish before the output is committed. Every failure is
 * reported through pdf_gen_failure with the output path.
 */
#include "tool/quiz/render_quiz_pdf.h"

#include <filesystem>
#include <system_error>

#include "tool/quiz/atomic_output.h"
#include "tool/quiz/pdf_canvas.h"
#include "tool/quiz/sheet_writer.h"
#include "tool/quiz/text_layout.h"

namespace quorvell::quiz {
using tool::PdfGenOutput;

PdfGenOutput run_render_quiz_pdf(const std::string& json_path, const std::string& output_path,
                                 const ImageLoader& load_image) {
  const auto failure = [&](std::string error) {
    return tool::pdf_gen_failure(output_path, std::move(error));
  };
  const auto input = read_quiz_input(json_path);
  if (!input) return failure(input.error());

  const std::filesystem::path target(output_path);
  // Directory creation errors are ignored here; they come to light when AtomicOutput::create fails
  // to make the file.
  std::error_code ignored;
  // A failure shows when the file is created in the missing directory.
  std::filesystem::create_directories(target.parent_path(), ignored);
  // An existing directory at the target path can't be replaced by the file, so it is reported as a
  // context failure.
  if (std::filesystem::is_directory(target, ignored))
    return failure("Failed to create PDF context");
  auto output = AtomicOutput::create(target);
  if (!output) return failure("Failed to create PDF context");
  auto canvas = PdfCanvas::open(output->descriptor());
  if (!canvas) return failure("Failed to create PDF context");

  const TextLayout layout;
  SheetWriter writer(**canvas, layout);
  writer.begin_first_page();
  draw_quiz_sheet(writer, *input, load_image);
  writer.finish();
  // The canvas is finished before commit so the whole PDF is written first. If finishing fails,
  // commit is never called, because of the short-circuit.
  if (!(*canvas)->finish() || !output->commit()) return failure("Failed to write PDF");
  return PdfGenOutput{true, output_path, writer.page_number(), std::nullopt};
}

}  // namespace quorvell::quiz
