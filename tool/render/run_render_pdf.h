#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/cli/records.h"

namespace quorvell::tool {

// Pages are drawn at 1.8 pixels per point, the longer side at most 1600 pixels, JPEG quality 80.
inline constexpr double kRenderScale = 1.8;
inline constexpr double kRenderMaxDim = 1600.0;
inline constexpr int kRenderJpegQuality = 80;

// Which 0-based pages to draw: the first `page_limit` pages, or only `single_page` (1-based,
// clamped into the document; none when it has no pages).
[[nodiscard]] std::vector<int> pages_to_render(int page_count, std::int64_t page_limit,
                                               std::optional<std::int64_t> single_page);

// Writes the chosen pages of the PDF as "page_%03d.jpg" into `output_dir` (created with its
// parents), and lists the absolute paths written, drawing and encoding the pages on `workers`
// threads with the same result for any number of workers. A page that cannot be drawn or
// written is skipped, leaving a gap in the numbering; an unreadable PDF gives ok false, "Failed
// to open PDF".
[[nodiscard]] RenderOutput run_render_pdf(const std::string& pdf_path,
                                          const std::string& output_dir, std::int64_t page_limit,
                                          std::optional<std::int64_t> single_page, int workers);

// As above on page_worker_count() threads.
[[nodiscard]] RenderOutput run_render_pdf(const std::string& pdf_path,
                                          const std::string& output_dir, std::int64_t page_limit,
                                          std::optional<std::int64_t> single_page);

}  // namespace quorvell::tool
