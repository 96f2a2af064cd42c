#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tool/quiz/page_geometry.h"

namespace quorvell::quiz {

// A piece of UTF-8 text drawn in one face, size and colour.
struct TextRun {
  std::string text;
  double size = 11;
  bool bold = false;
  Rgb colour = Rgb::grey(0.1);
};

enum class Alignment { left, centre };

// How the paragraphs of a block are set; `indent` applies to the first line and all others.
struct ParagraphStyle {
  Alignment alignment = Alignment::left;
  double line_spacing = 0;
  double indent = 0;
};

// Styled runs drawn as one block; without a paragraph style the text is set left, unspaced.
struct AttributedText {
  std::vector<TextRun> runs;
  std::optional<ParagraphStyle> paragraph;

  // The runs' texts joined.
  [[nodiscard]] std::string text() const;
  // Length in Unicode code points.
  [[nodiscard]] std::size_t length() const;
  // The code points [from, from + count) with their styles; count clipped to the end.
  [[nodiscard]] AttributedText slice(std::size_t from, std::size_t count) const;
};

// One run of `text` with a paragraph style: the sheet's ordinary text block.
[[nodiscard]] AttributedText make_attributed_block(std::string text, double size = 11,
                                                   bool bold = false, Rgb colour = Rgb::grey(0.1),
                                                   Alignment alignment = Alignment::left,
                                                   double line_spacing = 4.5, double indent = 0);

// Number of code points in UTF-8 `text`.
[[nodiscard]] std::size_t code_point_count(std::string_view text);

// Byte offset of code point `index` in UTF-8 `text`, or text.size() past the end.
[[nodiscard]] std::size_t byte_offset_of(std::string_view text, std::size_t index);

}  // namespace quorvell::quiz
