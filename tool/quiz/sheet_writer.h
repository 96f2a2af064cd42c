#pragma once

#include <optional>

#include "tool/quiz/attributed_text.h"
#include "tool/quiz/page_geometry.h"
#include "tool/quiz/pdf_canvas.h"
#include "tool/quiz/text_layout.h"

namespace quorvell::quiz {

// Where and how a text block is drawn: x from the left margin plus `x_offset`, `width` - offset
// wide; the background and border frame it only when it is placed whole.
struct BlockOptions {
  double x_offset = 0;
  double width = kContentWidth;
  double space_after = 0;
  std::optional<Rgb> background = std::nullopt;
  std::optional<Rgb> border = std::nullopt;
  double padding_x = 0;
  double padding_y = 0;
};

// The sheet's page model: the page number, the cursor y (top of the next thing to draw, moving
// only down within a page), page breaks with their footers, and the flow of text blocks.
class SheetWriter {
 public:
  SheetWriter(PdfCanvas& canvas, const TextLayout& layout);

  // Page 1, filled white, cursor at the top of the writing area.
  void begin_first_page();
  // Footer and end of the current page, then a fresh page with the cursor at its top.
  void page_break();
  // Breaks the page unless `height` fits between the cursor and the bottom limit.
  void ensure_room(double height);
  // Draws `text` below the cursor: whole, moving to the next page when it does not fit, or,
  // when it is taller than a page, split over as many pages as it takes.
  void draw_text_block(const AttributedText& text, const BlockOptions& options);
  // Footer of the last page.
  void finish();

  [[nodiscard]] int page_number() const { return page_number_; }
  [[nodiscard]] double y() const { return y_; }
  void move_to(double y) { y_ = y; }
  [[nodiscard]] PdfCanvas& canvas() const { return canvas_; }

 private:
  [[nodiscard]] double block_text_height(const AttributedText& text, double text_width) const;
  void draw_whole_block(const AttributedText& text, const BlockOptions& options, double text_width,
                        double block_height);
  void draw_split_block(const AttributedText& text, const BlockOptions& options, double text_width);
  void begin_page();
  void draw_footer();

  PdfCanvas& canvas_;
  const TextLayout& layout_;
  int page_number_ = 0;
  double y_ = kWritingTop;
};

// The footer text of page `page_number`.
[[nodiscard]] std::string footer_text(int page_number);

}  // namespace quorvell::quiz
