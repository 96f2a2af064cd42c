#include "tool/ocr/run_ocr.h"

#include <algorithm>
#include <cctype>

#include "tool/image/decode_image.h"
#include "tool/ocr/page_workers.h"
#include "tool/ocr/pdf_document.h"
#include "tool/ocr/render_pdf_page.h"
#include "tool/ocr/surface_to_pix.h"
#include "tool/ocr/tesseract_recognizer.h"

namespace quorvell::tool {
namespace {

// Pixels per inch of a page drawn at kOcrScale pixels per point.
constexpr int kOcrDpi = 144;

// Pages are drawn at twice the bitmap's density and averaged down. Cairo places each glyph on a
// whole pixel, which at this size shifts letters by up to half a pixel and makes the recogniser
// run English words together; drawing finer halves that error. On mixed Chinese and English
// pages this cuts the character error rate about threefold (bench/ocr.sh).
constexpr int kOcrOversample = 2;

OcrOutput run_image_ocr(const std::string& path, TextRecognizer& recognizer) {
  auto image = decode_image_file(path);
  if (!image) return ocr_failure(0, "Failed to load image");
  auto text = recognizer.recognize_text(**image);
  if (!text) return ocr_failure(1, text.error());
  OcrOutput output;
  output.ok = true;
  output.pages = {*text};
  output.text = std::move(*text);
  output.page_count = 1;
  return output;
}

// One page's text; empty when the page is missing, cannot be drawn or is not recognised. The
// page's bitmaps are released on return, before the next page is drawn.
std::string recognize_pdf_page(const PdfDocument& document, int index, TextRecognizer& recognizer) {
  const PopplerPagePtr page = document.page(index);
  if (!page) return {};
  const SurfacePtr surface = render_pdf_page(*page, kOcrScale, kOcrMaxDim, kOcrOversample);
  if (!surface) return {};
  const PixPtr pix = surface_to_pix(*surface, kOcrDpi, kOcrOversample);
  if (!pix) return {};
  return recognizer.recognize_text(*pix).value_or(std::string{});
}

OcrOutput run_pdf_ocr(const std::string& path, std::int64_t max_pages,
                      const RecognizerFactory& make_recognizer, int workers) {
  const auto document = PdfDocument::open(path);
  if (!document) return ocr_failure(0, "Failed to open PDF");
  const int total = document->page_count();
  const auto count = static_cast<int>(std::min<std::int64_t>(max_pages, total));
  OcrOutput output;
  output.ok = true;
  output.page_count = total;
  // Each page's text goes to its own slot, so the order does not depend on which worker is first.
  output.pages.resize(static_cast<std::size_t>(std::max(count, 0)));
  for_each_pdf_task(path, *document, count, workers, [&](const PdfDocument& copy) {
    return [&copy, &output, recognizer = make_recognizer()](int index) {
      output.pages[static_cast<std::size_t>(index)] = recognize_pdf_page(copy, index, *recognizer);
    };
  });
  output.text = join_pdf_pages(output.pages);
  return output;
}

}  // namespace

bool is_pdf_path(std::string_view path) {
  const auto name = path.substr(path.find_last_of('/') + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(name.substr(dot + 1));
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "pdf";
}

std::string join_pdf_pages(const std::vector<std::string>& pages) {
  std::string text;
  for (std::size_t index = 0; index < pages.size(); ++index) {
    if (pages[index].empty()) continue;
    if (!text.empty()) text += "\n\n";
    text += "[第" + std::to_string(index + 1) + "页]\n" + pages[index];
  }
  return text;
}

OcrOutput run_ocr(const std::string& path, std::int64_t max_pages,
                  const RecognizerFactory& make_recognizer, int workers) {
  if (is_pdf_path(path)) return run_pdf_ocr(path, max_pages, make_recognizer, workers);
  const auto recognizer = make_recognizer();
  return run_image_ocr(path, *recognizer);
}

OcrOutput run_ocr(const std::string& path, std::int64_t max_pages) {
  return run_ocr(
      path, max_pages, [] { return std::make_unique<TesseractRecognizer>(); }, page_worker_count());
}

}  // namespace quorvell::tool
