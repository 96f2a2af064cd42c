/*
 * Opens a PDF through Poppler by turning the given path into an absolute file URI, and hands out
 * pages of the open document.
 */
#include "tool/ocr/pdf_document.h"

namespace quorvell::tool {
namespace {

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GString = std::unique_ptr<gchar, GFreeDeleter>;

}  // namespace

std::expected<PdfDocument, std::string> PdfDocument::open(const std::string& path) {
  // A null base resolves a relative path against the working directory; the URI conversion below
  // needs an absolute path.
  const GString absolute(g_canonicalize_filename(path.c_str(), nullptr));
  GError* error = nullptr;
  const GString uri(g_filename_to_uri(absolute.get(), nullptr, &error));
  if (!uri) {
    // The message is copied before g_clear_error frees the GError that owns it.
    std::string message = error ? error->message : "not a file path";
    g_clear_error(&error);
    return std::unexpected("'" + path + "': " + message);
  }
  PopplerDocument* document = poppler_document_new_from_file(uri.get(), nullptr, &error);
  if (!document) {
    std::string message = error ? error->message : "not a PDF";
    g_clear_error(&error);
    return std::unexpected("'" + path + "': " + message);
  }
  return PdfDocument(document);
}

int PdfDocument::page_count() const {
  return poppler_document_get_n_pages(document_.get());
}

PopplerPagePtr PdfDocument::page(int index) const {
  return PopplerPagePtr(poppler_document_get_page(document_.get(), index));
}

}  // namespace quorvell::tool
