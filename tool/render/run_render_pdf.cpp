/*
 * Renders chosen PDF pages to numbered JPEG files. pages_to_render picks the 0-based indices, and
 * run_render_pdf opens the document and hands one task per chosen page to for_each_pdf_task. Each
 * task draws and saves its page with that worker's document copy, writing the result into its own
 * slot of a vector. The slots are read in task order afterwards, so the listed paths do not depend
 * on which worker finished first.
 */
#include "tool/render/run_render_pdf.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "tool/ocr/page_workers.h"
#include "tool/ocr/pdf_document.h"
#include "tool/ocr/render_pdf_page.h"
#include "tool/render/save_jpeg.h"

namespace quorvell::tool {
namespace {

std::string page_file_name(int index) {
  std::array<char, 32> name{};
  // The name is 1-based and zero-padded to three digits: index 0 gives "page_001.jpg", and index
  // 1233 gives "page_1234.jpg".
  std::snprintf(name.data(), name.size(), "page_%03d.jpg", index + 1);
  return name.data();
}

// The absolute path of the page's file, or nothing when the page is skipped. The page's bitmap
// and JPEG data are released on return.
std::optional<std::string> render_page_file(const PdfDocument& document, int index,
                                            const std::filesystem::path& directory) {
  const PopplerPagePtr page = document.page(index);
  // Each failing step returns nullopt, so the caller only learns that the page was skipped.
  if (!page) return std::nullopt;
  const SurfacePtr surface = render_pdf_page(*page, kRenderScale, kRenderMaxDim);
  if (!surface) return std::nullopt;
  const std::string path = (directory / page_file_name(index)).string();
  if (!save_jpeg(*surface, path, kRenderJpegQuality)) return std::nullopt;
  return path;
}

}  // namespace

std::vector<int> pages_to_render(int page_count, std::int64_t page_limit,
                                 std::optional<std::int64_t> single_page) {
  if (single_page) {
    if (page_count <= 0) return {};
    // The page is clamped into range: single page 0 gives index 0, and 99 in a 10-page document
    // gives 9.
    return {static_cast<int>(std::clamp<std::int64_t>(*single_page - 1, 0, page_count - 1))};
  }
  // A negative limit gives no pages, and one above page_count gives all of them: limit 3 of 10
  // pages gives {0, 1, 2}.
  std::vector<int> indices(
      static_cast<std::size_t>(std::clamp<std::int64_t>(page_limit, 0, page_count)));
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
  return indices;
}

RenderOutput run_render_pdf(const std::string& pdf_path, const std::string& output_dir,
                            std::int64_t page_limit, std::optional<std::int64_t> single_page,
                            int workers) {
  std::error_code ignored;
  // Made absolute so every listed file path is absolute; errors here are not checked.
  const auto directory = std::filesystem::absolute(output_dir, ignored).lexically_normal();
  // A directory that cannot be made is not reported: each page's write fails instead.
  std::filesystem::create_directories(directory, ignored);

  const auto document = PdfDocument::open(pdf_path);
  if (!document) return render_failure("Failed to open PDF");
  const int total = document->page_count();
  const std::vector<int> pages = pages_to_render(total, page_limit, single_page);
  // One slot per chosen page, filled by whichever worker draws it; gaps are dropped in order.
  std::vector<std::optional<std::string>> written(pages.size());
  for_each_pdf_task(pdf_path, *document, static_cast<int>(pages.size()), workers,
                    [&](const PdfDocument& copy) {
                      // Each task writes only slot `task`, so no two workers touch the same
                      // element of written.
                      return [&copy, &pages, &written, &directory](int task) {
                        const auto slot = static_cast<std::size_t>(task);
                        written[slot] = render_page_file(copy, pages[slot], directory);
                      };
                    });
  RenderOutput output;
  output.ok = true;
  // This is the document's total page count, not the number of files written; ok stays true even
  // when every page was skipped.
  output.page_count = total;
  for (auto& file : written) {
    if (file) output.files.push_back(std::move(*file));
  }
  return output;
}

RenderOutput run_render_pdf(const std::string& pdf_path, const std::string& output_dir,
                            std::int64_t page_limit, std::optional<std::int64_t> single_page) {
  return run_render_pdf(pdf_path, output_dir, page_limit, single_page, page_worker_count());
}

}  // namespace quorvell::tool
