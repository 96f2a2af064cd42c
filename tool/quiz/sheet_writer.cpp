/*
 * Implements the SheetWriter page model. page_number_ is 0 until a page is begun, and page_break
 * and ensure_room open page 1 from that state. Text blocks that fit on an empty page are drawn
 * whole after an ensure_room. Taller ones are poured page by page through
 * TextLayout::draw_fitting. Each page ends with its centred footer, drawn by page_break or, on the
 * last page, by finish.
 */
#include "tool/quiz/sheet_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace quorvell::quiz {
namespace {

constexpr double kCornerRadius = 5;
constexpr double kBorderWidth = 0.75;
// A split block needs at least this much room below the cursor to go on with its page.
constexpr double kSplitMinimumRoom = 40;

}  // namespace

// For example, page 3 gives the brand name followed by the page label with the number 3.
std::string footer_text(int page_number) {
  return "Quorvell K12 · 第 " + std::to_string(page_number) + " 页";
}

SheetWriter::SheetWriter(PdfCanvas& canvas, const TextLayout& layout)
    : canvas_(canvas), layout_(layout) {}

void SheetWriter::begin_page() {
  canvas_.fill_page(Rgb::grey(1));
  y_ = kWritingTop;
}

void SheetWriter::begin_first_page() {
  page_number_ = 1;
  begin_page();
}

void SheetWriter::page_break() {
  // With no page begun there is no footer to draw or page to end, so the first break just opens
  // page 1.
  if (page_number_ > 0) {
    draw_footer();
    canvas_.end_page();
  }
  ++page_number_;
  begin_page();
}

void SheetWriter::ensure_room(double height) {
  // Touching the bottom limit exactly still fits; a writer with no page yet always breaks, which
  // opens page 1.
  if (page_number_ == 0 || y_ - height < kBottomLimit) page_break();
}

void SheetWriter::finish() {
  if (page_number_ > 0) draw_footer();
}

void SheetWriter::draw_footer() {
  AttributedText footer{{TextRun{footer_text(page_number_), 8.5, false, Rgb::grey(0.55)}}, {}};
  const double width = layout_.line_width(footer);
  // The footer is centred by measuring its one line: x = (page width - line width) / 2.
  layout_.draw_line(canvas_.cairo(), footer, (kPageWidth - width) * 0.5, kFooterBaseline);
}

double SheetWriter::block_text_height(const AttributedText& text, double text_width) const {
  // Rounded up and padded by 2, e.g. a measured 13.2 gives 16.
  return std::ceil(layout_.measure_height(text, text_width)) + 2;
}

void SheetWriter::draw_text_block(const AttributedText& text, const BlockOptions& options) {
  const double box_width = options.width - options.x_offset;
  // Text width is clamped to kMinTextWidth, so a large offset or padding can never give a zero or
  // negative wrap width.
  const double text_width = std::max(box_width - 2 * options.padding_x, kMinTextWidth);
  const double block_height = block_text_height(text, text_width) + 2 * options.padding_y;
  // Only a block that fits an empty writing area is placed whole; anything taller would break the
  // page forever, so it is split instead.
  if (block_height <= kWritingTop - kBottomLimit) {
    draw_whole_block(text, options, text_width, block_height);
  } else {
    draw_split_block(text, options, text_width);
  }
}

void SheetWriter::draw_whole_block(const AttributedText& text, const BlockOptions& options,
                                   double text_width, double block_height) {
  // space_after is reserved with the block, so the gap after it never runs past the bottom limit.
  ensure_room(options.space_after + block_height);
  const double x = kMargin + options.x_offset;
  const Rect box{x, y_ - block_height, options.width - options.x_offset, block_height};
  if (options.background) {
    canvas_.fill_rounded_rect(box, kCornerRadius, *options.background);
    // A border is drawn only over a background; a border alone is ignored.
    if (options.border) {
      canvas_.stroke_rounded_rect(box, kCornerRadius, *options.border, kBorderWidth);
    }
  }
  // The block was measured to hold the whole text, so every line is drawn.
  const TextFrame frame{x + options.padding_x, box.top() - options.padding_y, text_width,
                        std::numeric_limits<double>::infinity()};
  (void)layout_.draw_fitting(canvas_.cairo(), text, frame);
  y_ = y_ - block_height - options.space_after;
}

// Split blocks get no background, border or vertical padding. Each piece starts at the cursor, and
// every piece but the last is followed by a page break.
void SheetWriter::draw_split_block(const AttributedText& text, const BlockOptions& options,
                                   double text_width) {
  const std::size_t length = text.length();
  const double x = kMargin + options.x_offset + options.padding_x;
  std::size_t position = 0;
  while (position < length) {
    if (y_ - kSplitMinimumRoom < kBottomLimit) page_break();
    // Never less than 40, so draw_fitting always has room for at least some lines.
    const double room = std::max(y_ - kBottomLimit, kSplitMinimumRoom);
    const AttributedText rest = text.slice(position, length - position);
    const std::size_t fitted =
        layout_.draw_fitting(canvas_.cairo(), rest, TextFrame{x, y_, text_width, room});
    // If nothing fits, the rest of the text is dropped and the cursor stays where it is, so the
    // loop cannot spin forever.
    if (fitted == 0) return;
    position += fitted;
    if (position < length) {
      page_break();
    } else {
      // Only the last piece moves the cursor. Its measured height plus space_after is taken off,
      // but never below the bottom limit.
      const double piece_height = block_text_height(rest.slice(0, fitted), text_width);
      y_ = std::max(y_ - piece_height - options.space_after, kBottomLimit);
    }
  }
}

}  // namespace quorvell::quiz
