#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvell::engine::study {

// What a PDF's own text layer holds: the text of each page (empty for a page that is only an
// image) and the number of pages.
struct PdfText {
  std::vector<std::string> pages;
  int page_count = 0;

  // True when some page has text other than blanks.
  [[nodiscard]] bool has_text() const;
  // The pages' texts, each under a "[第N页]" line.
  [[nodiscard]] std::string marked_text() const;
};

// Reads the text layer of the first `max_pages` pages; an error text for a file Poppler cannot
// open (damaged, encrypted).
[[nodiscard]] std::expected<PdfText, std::string> pdf_text(const std::filesystem::path& file, int max_pages);

}  // namespace quorvell::engine::study
