#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvell::tool::testing {

// One page of a generated PDF: its media box in points and the text drawn on it (none: blank).
// A scanned page carries the text only as a grey image of the whole page, as a scanner makes it.
struct FixturePage {
  double width = 595.28;
  double height = 841.89;
  std::string text;
  bool scanned = false;
};

// Writes a PDF with Cairo, each page's text laid out by Pango in a Noto CJK face at `font_size`
// points inside 50-point margins; scanned pages hold that at 200 dots per inch. Returns false
// when Cairo reports an error.
[[nodiscard]] bool write_text_pdf(const std::string& path, const std::vector<FixturePage>& pages,
                                  double font_size = 16);

// Writes a PNG of black text on white, `font_size` pixels high, with a 40-pixel margin, sized to
// fit the text. Returns false when Cairo reports an error.
[[nodiscard]] bool write_text_png(const std::string& path, const std::string& text,
                                  double font_size = 32);

// Writes a valid PNG of `width` x `height` one-bit black pixels, made with zlib so that a huge
// image costs little to make. Returns false when the file cannot be written.
[[nodiscard]] bool write_blank_png(const std::string& path, std::uint32_t width,
                                   std::uint32_t height);

// Writes a PDF from hand-written objects: `objects[i]` becomes object i + 1, the cross-reference
// table gets the right offsets, and the trailer is "/Size", "/Root 1 0 R" and `trailer_extra`.
[[nodiscard]] bool write_raw_pdf(const std::string& path, const std::vector<std::string>& objects,
                                 const std::string& trailer_extra = "");

// A PDF whose pages have the given media boxes ("0 0 595 842") and empty content, except that
// page i shows `texts[i]` (when given and not empty) in 24-point Helvetica near its lower left.
[[nodiscard]] bool write_boxes_pdf(const std::string& path,
                                   const std::vector<std::string>& media_boxes,
                                   const std::vector<std::string>& texts = {});

// A PDF encrypted with the standard handler under a user password that is not empty.
[[nodiscard]] bool write_encrypted_pdf(const std::string& path);

}  // namespace quorvell::tool::testing
