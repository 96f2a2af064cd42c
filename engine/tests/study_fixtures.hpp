#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvell::engine::testing {

// Small worksheet files made by the tests.

// A PDF whose pages hold the given lines as text (ASCII), or, for an empty line, only a
// drawn rectangle (a page without a text layer).
[[nodiscard]] std::string pdf_with_pages(const std::vector<std::string>& page_texts);

// A 1 × 1 PNG image.
[[nodiscard]] std::string png_bytes();

// A .docx file holding one paragraph per entry.
void write_docx(const std::filesystem::path& file, const std::vector<std::string>& paragraphs);

void write_bytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace quorvell::engine::testing
