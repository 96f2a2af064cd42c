/*
 * Reads the text layer of a PDF with Poppler, page by page, up to a page cap. It records the
 * document's full page count, so callers can tell a partial read from a complete one. has_text and
 * marked_text then work on the collected pages.
 */
#include "sections/study/pdf_text.hpp"

#include <poppler.h>

#include <algorithm>
#include <memory>

#include "core/utf8.hpp"

namespace quorvell::engine::study {

namespace {

// Deleter used to release Poppler's GObject-based documents and pages.
struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};

}  // namespace

// True if at least one page read has non-blank text.
bool PdfText::has_text() const {
  return std::ranges::any_of(pages, [](const std::string& page) { return !trim_blanks(page).empty(); });
}

// Joins the pages, each headed by its 1-based marker, for example "[第1页]", followed by its trimmed
// text.
std::string PdfText::marked_text() const {
  std::string text;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (!text.empty()) text += "\n";
    text += "[第" + std::to_string(i + 1) + "页]\n" + trim_blanks(pages[i]);
  }
  return text;
}

std::expected<PdfText, std::string> pdf_text(const std::filesystem::path& file, int max_pages) {
  GError* error = nullptr;
  // Poppler opens files by URI, so the path is made absolute first.
  gchar* uri = g_filename_to_uri(std::filesystem::absolute(file).c_str(), nullptr, &error);
  if (uri == nullptr) {
    const std::string message = error != nullptr ? error->message : "bad file name";
    g_clear_error(&error);
    return std::unexpected(message);
  }
  std::unique_ptr<PopplerDocument, GObjectUnref> document(poppler_document_new_from_file(uri, nullptr, &error));
  g_free(uri);
  if (!document) {
    const std::string message = error != nullptr ? error->message : "the PDF cannot be opened";
    g_clear_error(&error);
    return std::unexpected("PDF: " + message);
  }
  PdfText text;
  text.page_count = poppler_document_get_n_pages(document.get());
  // Reads at most max_pages pages. page_count still holds the document's total.
  for (int index = 0; index < std::min(text.page_count, max_pages); ++index) {
    std::unique_ptr<PopplerPage, GObjectUnref> page(poppler_document_get_page(document.get(), index));
    // A page that cannot be loaded, or that has no text, is stored as "". This keeps each entry's
    // index equal to its page number minus one.
    gchar* content = page ? poppler_page_get_text(page.get()) : nullptr;
    text.pages.emplace_back(content != nullptr ? repair_utf8(content) : "");
    g_free(content);
  }
  return text;
}

}  // namespace quorvell::engine::study
