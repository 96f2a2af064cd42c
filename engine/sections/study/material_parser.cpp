/*
 * Turns one study material on disk into plain text plus a status, choosing a reader by the
 * caller's MaterialKind. The size check in parse_material runs first, and then each reader's
 * output passes through with_text or failed, so every path returns the same ParsedText shape. PDFs
 * try their own text layer before falling back to OCR. Document-tool and antiword failures also
 * carry the busy flag, so callers can tell a busy tool from a real failure.
 */
#include "sections/study/material_parser.hpp"

#include <fstream>
#include <sstream>

#include "core/utf8.hpp"
#include "sections/study/docx_text.hpp"
#include "sections/study/pdf_text.hpp"
#include "sections/study/plain_text.hpp"
#include "sections/study/rtf_text.hpp"

namespace quorvell::engine::study {

namespace {

namespace fs = std::filesystem;

// The document tool recognises at most this many pages of a scanned PDF.
constexpr int kMostScannedPages = 20;
// A text layer is read from at most this many pages.
constexpr int kMostTextPages = 500;

// Blank text becomes "empty_scanned" with an empty text. Blankness is tested on a trimmed copy,
// but an "ok" result keeps the text untrimmed.
ParsedText with_text(std::string text, std::string source, std::optional<int> pages = std::nullopt) {
  const bool empty = trim_blanks(text).empty();
  return {.status = empty ? "empty_scanned" : "ok",
          .text = empty ? "" : std::move(text),
          .error = std::nullopt,
          .source = std::move(source),
          .page_count = pages};
}

ParsedText failed(std::string error, std::string source) {
  return {.status = "error", .text = {}, .error = std::move(error), .source = std::move(source), .page_count = std::nullopt};
}

// Reads the whole file as raw bytes, with no newline translation. It returns nullopt only when the
// file cannot be opened.
std::optional<std::string> read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

// Maps an OCR reply to a ParsedText. A tool error keeps its Chinese message and its busy flag, and
// the source stays "quorvell-ocr" either way.
ParsedText from_tool(const ToolResult<nlohmann::json>& result, std::optional<int> pages) {
  if (!result) {
    ParsedText outcome = failed(result.error().message.zh, "quorvell-ocr");
    outcome.busy = result.error().busy;
    return outcome;
  }
  const auto text = result->value("text", std::string());
  // The tool's own integer "page_count" is taken only when the caller gave no page count. For a
  // PDF, the caller's count always wins.
  const int counted = result->contains("page_count") && (*result)["page_count"].is_number_integer()
                          ? (*result)["page_count"].get<int>()
                          : pages.value_or(1);
  return with_text(repair_utf8(text), "quorvell-ocr", pages ? pages : std::optional(counted));
}

// Reads at most 500 pages of the text layer. If any of those pages has non-blank text, the result
// is page-marked text. For example, a 35-page scan with no text sends only the first 20 pages to
// OCR, but it still reports 35 pages.
ParsedText parse_pdf(const fs::path& file, const Readers& readers) {
  auto layer = pdf_text(file, kMostTextPages);
  if (!layer) return failed(layer.error(), "poppler");
  if (layer->has_text()) return with_text(layer->marked_text(), "poppler", layer->page_count);
  return from_tool(readers.tool->ocr(file, std::min(layer->page_count, kMostScannedPages)), layer->page_count);
}

}  // namespace

// The size check comes before any reader runs, so files over kLargestMaterial (64 MiB) are never
// opened by a reader.
ParsedText parse_material(const fs::path& file, MaterialKind kind, const Readers& readers) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  // A missing file or an unreadable size fails here, before the switch.
  if (ec) return failed("文件无法读取：" + ec.message(), "engine");
  if (size > kLargestMaterial) return failed("文件超过 64 MiB，未解析", "engine");
  switch (kind) {
    case MaterialKind::text: {
      auto bytes = read_bytes(file);
      return bytes ? with_text(plain_text_utf8(*bytes), "text") : failed("文件无法读取", "text");
    }
    case MaterialKind::rtf: {
      auto bytes = read_bytes(file);
      return bytes ? with_text(rtf_text(*bytes), "rtf") : failed("文件无法读取", "rtf");
    }
    case MaterialKind::docx: {
      auto text = docx_text(file);
      return text ? with_text(std::move(*text), "docx") : failed(text.error(), "docx");
    }
    case MaterialKind::doc: {
      // Runs antiword on the file with these fixed arguments. Its output is passed through
      // repair_utf8 before the blank check.
      auto text = readers.tool->program_text(readers.antiword, {"-m", "UTF-8.txt", "-w", "0"}, file);
      if (!text) {
        ParsedText outcome = failed(text.error().message.zh, "antiword");
        outcome.busy = text.error().busy;
        return outcome;
      }
      return with_text(repair_utf8(*text), "antiword");
    }
    case MaterialKind::pdf:
      return parse_pdf(file, readers);
    case MaterialKind::image:
      // An image is sent to OCR as one page, and it reports exactly one page.
      return from_tool(readers.tool->ocr(file, 1), 1);
  }
  // Reached only for a kind value outside the enumerators handled above.
  return failed("未知的文件类型", "engine");
}

}  // namespace quorvell::engine::study
