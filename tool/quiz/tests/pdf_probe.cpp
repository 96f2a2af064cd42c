/*
 * Opens a PDF with Poppler and reads it back for tests: page count and size, text lines with
 * bounds, image areas, and a Cairo raster. Each per-page query fetches its own page handle through
 * page(), so the only state the calls share is the document. Poppler gives boxes with y growing
 * down from the page top, so lines() and images() flip them to bottom-up Rects and then sort them
 * by descending top().
 */
#include "pdf_probe.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quorvell::quiz::testing {
namespace {

// Strips only ASCII space, tab, newline and carriage return, so an ideographic space U+3000 stays,
// and a string of spaces only becomes empty.
std::string trimmed(std::string text) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && is_space(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && is_space(text[start])) ++start;
  return text.substr(start);
}

}  // namespace

PdfProbe::PdfProbe(GObjectPtr<PopplerDocument> document) : document_(std::move(document)) {}

// g_filename_to_uri accepts only absolute paths, so a relative path gives nullopt before Poppler
// is tried. Any error is cleared, not reported.
std::optional<PdfProbe> PdfProbe::open(const std::string& path) {
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    g_clear_error(&error);
    return std::nullopt;
  }
  // A null document, such as a missing file or one that is not a PDF, gives nullopt after the
  // error is cleared.
  GObjectPtr<PopplerDocument> document{poppler_document_new_from_file(uri, nullptr, &error)};
  g_free(uri);
  g_clear_error(&error);
  if (!document) return std::nullopt;
  return PdfProbe(std::move(document));
}

int PdfProbe::page_count() const {
  return poppler_document_get_n_pages(document_.get());
}

GObjectPtr<PopplerPage> PdfProbe::page(int index) const {
  return GObjectPtr<PopplerPage>{poppler_document_get_page(document_.get(), index)};
}

std::pair<double, double> PdfProbe::page_size(int index) const {
  double width = 0;
  double height = 0;
  poppler_page_get_size(page(index).get(), &width, &height);
  return {width, height};
}

std::vector<TextLine> PdfProbe::lines(int index) const {
  const auto current = page(index);
  double page_height = 0;
  poppler_page_get_size(current.get(), nullptr, &page_height);
  gchar* text = poppler_page_get_text(current.get());
  PopplerRectangle* boxes = nullptr;
  guint box_count = 0;
  poppler_page_get_text_layout(current.get(), &boxes, &box_count);

  // One layout box per character of the page text; lines end at '\n'.
  std::vector<TextLine> result;
  std::string line_text;
  // Bounds start inverted, with the minimum at the largest double and the maximum at its negation,
  // so the first glyph box sets them outright.
  double x1 = std::numeric_limits<double>::max(), y1 = x1, x2 = -x1, y2 = -x1;
  guint box = 0;
  // Flips Poppler's top-down y before storing. With page height 841.89 and a box from y 100 to y
  // 112, the bottom is 729.89 and the height is 12. Then it resets the text and bounds for the
  // next line.
  const auto flush = [&] {
    std::string clean = trimmed(line_text);
    if (!clean.empty()) {
      result.push_back(TextLine{clean, Rect{x1, page_height - y2, x2 - x1, y2 - y1}});
    }
    line_text.clear();
    x1 = y1 = std::numeric_limits<double>::max();
    x2 = y2 = -x1;
  };
  for (const gchar* c = text; c != nullptr && *c != '\0'; c = g_utf8_next_char(c), ++box) {
    // The byte length of the current UTF-8 character, so that multi-byte ideographs are copied
    // whole.
    const auto length = static_cast<std::size_t>(g_utf8_next_char(c) - c);
    if (*c == '\n') {
      flush();
      continue;
    }
    line_text.append(c, length);
    // Spaces are left out of the bounds so that the bounds match the trimmed text. The index check
    // covers text with more characters than layout boxes.
    if (box < box_count && *c != ' ') {
      x1 = std::min(x1, boxes[box].x1);
      y1 = std::min(y1, boxes[box].y1);
      x2 = std::max(x2, boxes[box].x2);
      y2 = std::max(y2, boxes[box].y2);
    }
  }
  // The last line has no newline to flush it.
  flush();
  g_free(boxes);
  g_free(text);
  std::sort(result.begin(), result.end(),
            [](const TextLine& a, const TextLine& b) { return a.bounds.top() > b.bounds.top(); });
  return result;
}

std::vector<std::pair<int, TextLine>> PdfProbe::all_lines() const {
  std::vector<std::pair<int, TextLine>> all;
  for (int index = 0; index < page_count(); ++index) {
    for (TextLine& line : lines(index)) all.emplace_back(index, std::move(line));
  }
  return all;
}

std::vector<Rect> PdfProbe::images(int index) const {
  const auto current = page(index);
  double page_height = 0;
  poppler_page_get_size(current.get(), nullptr, &page_height);
  GList* mappings = poppler_page_get_image_mapping(current.get());
  std::vector<Rect> result;
  for (GList* item = mappings; item != nullptr; item = item->next) {
    const auto* mapping = static_cast<const PopplerImageMapping*>(item->data);
    const PopplerRectangle& area = mapping->area;
    // The same flip as in lines(): the bottom is the page height minus the box's lower edge.
    result.push_back(Rect{area.x1, page_height - area.y2, area.x2 - area.x1, area.y2 - area.y1});
  }
  poppler_page_free_image_mapping(mappings);
  std::sort(result.begin(), result.end(),
            [](const Rect& a, const Rect& b) { return a.top() > b.top(); });
  return result;
}

SurfacePtr PdfProbe::render(int index, double scale) const {
  const auto current = page(index);
  const auto [width, height] = page_size(index);
  // The pixel size is truncated: A4, at 595.28 by 841.89 points, gives 2381 by 3367 pixels at
  // scale 4.
  SurfacePtr image{cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width * scale),
                                              static_cast<int>(height * scale))};
  const CairoPtr cr{cairo_create(image.get())};
  // A new image surface starts zeroed, which is black. Painting white before scaling covers the
  // whole surface.
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_scale(cr.get(), scale, scale);
  poppler_page_render(current.get(), cr.get());
  // Flushes pending drawing so that callers can read the pixel data directly.
  cairo_surface_flush(image.get());
  return image;
}

std::vector<TextLine> lines_containing(const PdfProbe& pdf, int page, const std::string& needle) {
  std::vector<TextLine> found;
  for (TextLine& line : pdf.lines(page)) {
    if (line.text.find(needle) != std::string::npos) found.push_back(std::move(line));
  }
  return found;
}

}  // namespace quorvell::quiz::testing
