#pragma once

#include <glib-object.h>
#include <poppler.h>

#include <expected>
#include <memory>
#include <string>

namespace quorvell::tool {

struct GObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using PopplerPagePtr = std::unique_ptr<PopplerPage, GObjectDeleter>;

// An open PDF file read through Poppler.
class PdfDocument {
 public:
  // Opens the PDF at `path` (relative to the working directory or absolute). Fails on a missing
  // file, a file that is not a PDF, or an encrypted PDF that needs a password.
  [[nodiscard]] static std::expected<PdfDocument, std::string> open(const std::string& path);

  // Number of pages the document has.
  [[nodiscard]] int page_count() const;

  // Page `index` (0-based), or null when the document cannot produce it.
  [[nodiscard]] PopplerPagePtr page(int index) const;

 private:
  explicit PdfDocument(PopplerDocument* document) : document_(document) {}
  std::unique_ptr<PopplerDocument, GObjectDeleter> document_;
};

}  // namespace quorvell::tool
