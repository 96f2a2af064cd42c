#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace quorvell::engine::study {

// The text of a Word (.docx) document: its paragraphs one a line, tabs and breaks kept. An
// error text for a file that is no such document.
[[nodiscard]] std::expected<std::string, std::string> docx_text(const std::filesystem::path& file);

}  // namespace quorvell::engine::study
