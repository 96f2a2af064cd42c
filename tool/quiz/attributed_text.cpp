/*
 * Measures and cuts styled UTF-8 text by code point. A code point is counted at each byte that is
 * not a 10xxxxxx continuation byte, and slice() maps code-point ranges onto each run's bytes with
 * byte_offset_of, keeping each run's style.
 */
#include "tool/quiz/attributed_text.h"

#include <algorithm>

namespace quorvell::quiz {
namespace {

bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

}  // namespace

std::size_t code_point_count(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char byte) { return !is_continuation_byte(byte); }));
}

// Example: in "aé" (bytes 61 C3 A9), index 1 is offset 1 and index 2 is offset 3, the size.
std::size_t byte_offset_of(std::string_view text, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t offset = 0; offset < text.size(); ++offset) {
    if (is_continuation_byte(text[offset])) continue;
    if (seen == index) return offset;
    ++seen;
  }
  return text.size();
}

std::string AttributedText::text() const {
  std::string joined;
  for (const TextRun& run : runs) joined += run.text;
  return joined;
}

std::size_t AttributedText::length() const {
  std::size_t total = 0;
  for (const TextRun& run : runs) total += code_point_count(run.text);
  return total;
}

// For runs "ab" and "cde", slice(1, 3) gets end 4 and takes "b" from the first run and "cd" from
// the second. Runs wholly outside the range are left out, so an empty slice keeps the paragraph
// style but has no runs.
AttributedText AttributedText::slice(std::size_t from, std::size_t count) const {
  AttributedText piece{{}, paragraph};
  // A `from` past the end clips the count to zero, so end equals from and no run contributes.
  const std::size_t end = from + std::min(count, length() - std::min(from, length()));
  std::size_t run_start = 0;
  for (const TextRun& run : runs) {
    const std::size_t run_length = code_point_count(run.text);
    const std::size_t run_end = run_start + run_length;
    const std::size_t first = std::max(from, run_start);
    const std::size_t last = std::min(end, run_end);
    if (first < last) {
      const std::size_t begin_byte = byte_offset_of(run.text, first - run_start);
      const std::size_t end_byte = byte_offset_of(run.text, last - run_start);
      TextRun part = run;
      part.text = run.text.substr(begin_byte, end_byte - begin_byte);
      piece.runs.push_back(std::move(part));
    }
    run_start = run_end;
  }
  return piece;
}

AttributedText make_attributed_block(std::string text, double size, bool bold, Rgb colour,
                                     Alignment alignment, double line_spacing, double indent) {
  return AttributedText{{TextRun{std::move(text), size, bold, colour}},
                        ParagraphStyle{alignment, line_spacing, indent}};
}

}  // namespace quorvell::quiz
