#pragma once

#include <cairo.h>

#include <cstddef>

#include "tool/quiz/attributed_text.h"
#include "tool/quiz/glib_handles.h"
#include "tool/quiz/page_geometry.h"

namespace quorvell::quiz {

// Where text is laid out: lines start at `top` and go down; only lines that end within
// `height` below it are drawn.
struct TextFrame {
  double x = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// Sets attributed text with Pango: wraps it to a width, measures it and draws whole lines.
// Lines break between words, or between characters where a word is too long, never inside a
// grapheme cluster.
class TextLayout {
 public:
  TextLayout();

  // Height of `text` wrapped at `width`, all lines and the spacing between them; 0 when empty.
  [[nodiscard]] double measure_height(const AttributedText& text, double width) const;

  // Advance width of `text` set on one line.
  [[nodiscard]] double line_width(const AttributedText& text) const;

  // Draws the lines of `text` that fit whole in `frame`, from its top.
  // Returns the number of code points drawn (0 when not even the first line fits).
  [[nodiscard]] std::size_t draw_fitting(cairo_t* cr, const AttributedText& text,
                                         const TextFrame& frame) const;

  // Draws `text` as one line with its baseline starting at (x, baseline).
  void draw_line(cairo_t* cr, const AttributedText& text, double x, double baseline) const;

 private:
  [[nodiscard]] GObjectPtr<PangoLayout> make_layout(const AttributedText& text, double width) const;

  GObjectPtr<PangoContext> context_;
};

}  // namespace quorvell::quiz
