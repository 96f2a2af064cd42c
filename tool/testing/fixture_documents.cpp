/*
 * Writes input files for tests. write_text_pdf draws pages with Cairo and Pango, as text or, for
 * scanned pages, as an image of that text painted over the page. write_text_png draws text into a
 * PNG sized to fit it. write_blank_png assembles a PNG byte by byte with zlib. write_raw_pdf joins
 * hand-written PDF objects with a cross-reference table, and write_boxes_pdf and
 * write_encrypted_pdf build their object lists on top of it.
 */
#include "tool/testing/fixture_documents.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <memory>

namespace quorvell::tool::testing {
namespace {

// The PDF margin is in points; kScanDpi is pixels per inch, at 72 points to the inch; kPngMargin
// is in pixels.
constexpr double kPdfMargin = 50;
constexpr double kScanDpi = 200;
constexpr int kPngMargin = 40;

struct ObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, ObjectDeleter>;

struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

LayoutPtr make_layout(cairo_t* cr, const std::string& text, double size, bool points) {
  LayoutPtr layout(pango_cairo_create_layout(cr));
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
  const auto scaled = static_cast<gint>(std::lround(size * PANGO_SCALE));
  // With points true the size is in points, scaled by the context's resolution; otherwise it is
  // absolute, in device units, which are pixels on an image surface. Size 12 becomes 12288 Pango
  // units.
  if (points) {
    pango_font_description_set_size(font, scaled);
  } else {
    pango_font_description_set_absolute_size(font, scaled);
  }
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  pango_layout_set_text(layout.get(), text.c_str(), -1);
  return layout;
}

}  // namespace

namespace {

// Lays out `page.text` on `cr` in points, from the top left margin.
void draw_page_text(cairo_t* cr, const FixturePage& page, double font_size) {
  const LayoutPtr layout = make_layout(cr, page.text, font_size, true);
  // The wrap width is the page less both margins: a 595-point page wraps at 495 points.
  pango_layout_set_width(layout.get(),
                         static_cast<int>((page.width - 2 * kPdfMargin) * PANGO_SCALE));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, kPdfMargin, kPdfMargin);
  pango_cairo_show_layout(cr, layout.get());
}

// The page as a grey image at kScanDpi, painted over the whole page.
void draw_scanned_page(cairo_t* cr, const FixturePage& page, double font_size) {
  // 200/72 is about 2.78 pixels per point, so a 595 × 842 page becomes a 1653 × 2339 image.
  const double pixels_per_point = kScanDpi / 72;
  SurfacePtr scan(cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(page.width * pixels_per_point)),
      static_cast<int>(std::lround(page.height * pixels_per_point))));
  ContextPtr scan_cr(cairo_create(scan.get()));
  cairo_set_source_rgb(scan_cr.get(), 0.96, 0.96, 0.94);  // paper is never quite white
  cairo_paint(scan_cr.get());
  // Scaling up lets draw_page_text work in points while its output lands in pixels.
  cairo_scale(scan_cr.get(), pixels_per_point, pixels_per_point);
  draw_page_text(scan_cr.get(), page, font_size);
  // Flushed so all drawing is complete before the surface is used as a source.
  cairo_surface_flush(scan.get());
  cairo_save(cr);
  // Scaling down by the same factor maps the image back onto the page's points. Save and restore
  // keep this scale from affecting later pages.
  cairo_scale(cr, 1 / pixels_per_point, 1 / pixels_per_point);
  cairo_set_source_surface(cr, scan.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

bool write_text_pdf(const std::string& path, const std::vector<FixturePage>& pages,
                    double font_size) {
  const auto& first = pages.empty() ? FixturePage{} : pages.front();
  // The surface is created at the first page's size, or at a default FixturePage's size when the
  // list is empty.
  SurfacePtr surface(cairo_pdf_surface_create(path.c_str(), first.width, first.height));
  ContextPtr cr(cairo_create(surface.get()));
  for (const auto& page : pages) {
    // Set before drawing, so each page gets its own size.
    cairo_pdf_surface_set_size(surface.get(), page.width, page.height);
    // A page with neither a scan nor text is still emitted, blank.
    if (page.scanned) {
      draw_scanned_page(cr.get(), page, font_size);
    } else if (!page.text.empty()) {
      draw_page_text(cr.get(), page, font_size);
    }
    cairo_show_page(cr.get());
  }
  // The status is read before the context is destroyed. Finishing the surface writes the file, so
  // its status afterwards also reflects write errors.
  const bool ok = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
  cr.reset();
  cairo_surface_finish(surface.get());
  return ok && cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

bool write_text_png(const std::string& path, const std::string& text, double font_size) {
  // Measure on a scratch surface, then draw on one of the right size.
  SurfacePtr scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  ContextPtr measure(cairo_create(scratch.get()));
  int width = 0, height = 0;
  // Absolute size, so font_size is in pixels here, and the measured pixel size is the room the
  // text takes.
  pango_layout_get_pixel_size(make_layout(measure.get(), text, font_size, false).get(), &width,
                              &height);

  // Adds 40 pixels on each side: text measuring 300 × 50 gives a 380 × 130 image.
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width + 2 * kPngMargin,
                                                height + 2 * kPngMargin));
  ContextPtr cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  cairo_move_to(cr.get(), kPngMargin, kPngMargin);
  // A new layout is made, since each is created for the context it draws on.
  pango_cairo_show_layout(cr.get(), make_layout(cr.get(), text, font_size, false).get());
  cairo_surface_flush(surface.get());
  return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

namespace {

void put32(std::string& out, std::uint32_t value) {
  // Writes the most significant byte first, as PNG requires: 0x00000102 goes out as 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts only the data, while the CRC covers type and data: the empty IEND chunk has
  // length 0 and a CRC over its 4 type letters.
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = type + data;
  out += typed;
  put32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                              static_cast<uInt>(typed.size()))));
}

}  // namespace

bool write_blank_png(const std::string& path, std::uint32_t width, std::uint32_t height) {
  // Each row has one filter byte plus 8 pixels per byte: width 10 gives 1 + 2 = 3 bytes, so height
  // 4 gives 12 bytes, all 0.
  const std::size_t row = 1 + (width + 7) / 8;
  const std::string raw(row * height, '\0');
  // compressBound leaves room for the worst case; compress then sets packed_size to the real
  // length, which trims packed.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
               reinterpret_cast<const Bytef*>(raw.data()),
               static_cast<uLong>(raw.size())) != Z_OK) {
    return false;
  }
  packed.resize(packed_size);
  std::string header;
  put32(header, width);
  put32(header, height);
  header += std::string("\x01\0\0\0\0", 5);  // 1 bit grey, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", "");
  std::ofstream file(path, std::ios::binary);
  file << png;
  // True only while the stream has seen no error.
  return static_cast<bool>(file);
}

bool write_raw_pdf(const std::string& path, const std::vector<std::string>& objects,
                   const std::string& trailer_extra) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Objects are numbered from 1 in order, and each offset is taken before its object: the first
    // starts at byte 9, after the 9-byte header line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // Entry 0 heads the free list. Every other entry is a 10-digit offset, generation 0 and n, 20
  // bytes with its line end, as in "0000000009 00000 n \n".
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const auto offset : offsets) {
    const std::string number = std::to_string(offset);
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  // /Root names object 1, so objects[0] must be the catalog; trailer_extra goes inside the same
  // dictionary.
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " +
         trailer_extra + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  std::ofstream file(path, std::ios::binary);
  file << pdf;
  return static_cast<bool>(file);
}

bool write_boxes_pdf(const std::string& path, const std::vector<std::string>& media_boxes,
                     const std::vector<std::string>& texts) {
  // Object 1 is the catalog, 2 the page tree, 3 an empty content stream, 4 the font, then the
  // pages, each followed by its own content stream when it shows text.
  std::string kids;
  // Object 2 is a placeholder until every page's object number is known.
  std::vector<std::string> objects{
      "<< /Type /Catalog /Pages 2 0 R >>", "", "<< /Length 0 >>\nstream\n\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (std::size_t i = 0; i < media_boxes.size(); ++i) {
    const std::string text = i < texts.size() ? texts[i] : "";
    // The first page is object 5, with its text stream at 6 if it has text; the next page follows
    // at 6 or 7.
    const std::size_t page_object = objects.size() + 1;
    kids += std::to_string(page_object) + " 0 R ";
    // Pages without text share the empty stream in object 3, and pages beyond the end of texts
    // count as having none.
    const std::string contents = text.empty() ? "3" : std::to_string(page_object + 1);
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + media_boxes[i] +
                      "] /Contents " + contents +
                      " 0 R /Resources << /Font << /F1 4 0 R >> >> >>");
    if (!text.empty()) {
      const std::string stream = "BT /F1 24 Tf 20 30 Td (" + text + ") Tj ET";
      // /Length is the stream's byte count.
      objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream +
                        "\nendstream");
    }
  }
  objects[1] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(media_boxes.size()) + " >>";
  return write_raw_pdf(path, objects);
}

bool write_encrypted_pdf(const std::string& path) {
  // Revision 2 of the standard handler; the /U entry matches no empty password, so a reader
  // must ask for one.
  const std::string filler(64, 'a');
  // Object 4 is the encryption dictionary that the trailer's /Encrypt names; the page has no
  // contents.
  const std::vector<std::string> objects{
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> >>",
      "<< /Filter /Standard /V 1 /R 2 /Length 40 /P -4 /O <" + filler + "> /U <" + filler + "> >>",
  };
  // The trailer carries /ID, which the standard handler uses together with /O and /U.
  return write_raw_pdf(path, objects,
                       "/Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> "
                       "<0123456789abcdef0123456789abcdef>]");
}

}  // namespace quorvell::tool::testing
