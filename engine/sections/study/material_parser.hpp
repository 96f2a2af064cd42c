#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "process/document_tool.hpp"
#include "sections/study/material_kinds.hpp"

namespace quorvell::engine::study {

// What reading a material's text gave: "ok" with text, "empty_scanned" when none was found,
// "error" with the reader's or tool's own message; which reader ran; the page count when known.
struct ParsedText {
  std::string status;
  std::string text;
  std::optional<std::string> error;
  std::string source;
  std::optional<int> page_count;
  // Set when the document tool was busy: nothing was read, the material stays as it was.
  bool busy = false;
};

// Where the readers are: the document tool and the .doc reader.
struct Readers {
  std::shared_ptr<DocumentTool> tool;
  std::filesystem::path antiword;
  // Scratch files (converted images).
  std::filesystem::path scratch;
};

// Reads the text of `file` by its kind: text files, Word and RTF documents by our readers, .doc
// by antiword, a PDF's own text layer by Poppler, and scans and images by the document tool.
[[nodiscard]] ParsedText parse_material(const std::filesystem::path& file, MaterialKind kind, const Readers& readers);

// Files larger than this are not read.
inline constexpr std::uintmax_t kLargestMaterial = 64u << 20;

}  // namespace quorvell::engine::study
