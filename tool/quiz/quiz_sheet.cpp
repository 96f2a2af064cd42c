/*
 * Lays out the whole quiz sheet on a SheetWriter, which owns the page cursor, page breaks and
 * footers, and draws every text piece as a block through it. draw_quiz_sheet draws the heading
 * once, then runs each question through draw_question in a fixed order: heading, stem, figure,
 * options, then the answer box on the answer sheet or ruled answer lines on the student sheet.
 * Each step reads the cursor y, draws below it and moves it down. y counts up from the page
 * bottom, so moving down means a smaller y. stem_lines splits a stem at Unicode line breaks and
 * trims each line with the local space helpers.
 */
#include "tool/quiz/quiz_sheet.h"

#include <glib.h>

#include "tool/quiz/figure_size.h"
#include "tool/quiz/svg_raster.h"

namespace quorvell::quiz {
namespace {

// Left edge of every framed figure; the tests expect both images and photo captions to start here.
constexpr double kFigureX = 58;
constexpr Rgb kFrameColour = Rgb::grey(0.84);
constexpr double kFrameWidth = 0.75;

// LF, VT, FF, CR, NEL and the Unicode line and paragraph separators. A CR LF pair counts as two
// breaks, and the empty piece between them is then dropped by stem_lines.
bool is_line_break(gunichar c) {
  return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 ||
         c == 0x2029;
}

// Tab, or any Unicode space separator such as the ideographic space. Line breaks are left out here
// because stem_lines splits at them before trimming.
bool is_space(gunichar c) {
  return c == '\t' || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR;
}

// `piece` without the spaces at either end.
std::string_view trim_spaces(std::string_view piece) {
  // Works on UTF-8 pointers, so the result always starts and ends on a character boundary.
  const char* begin = piece.data();
  const char* end = piece.data() + piece.size();
  while (begin < end && is_space(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  // Steps back one character at a time; find_prev_char is bounded by `begin`, so an all-space
  // piece shrinks to empty.
  while (begin < end) {
    const char* last = g_utf8_find_prev_char(begin, end);
    if (last == nullptr || !is_space(g_utf8_get_char(last))) break;
    end = last;
  }
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// Title and subtitle are centred; the blank fill-in line for name, date and score appears only
// when answers are left out, so only on the student sheet.
void draw_heading(SheetWriter& writer, const QuizPdfInput& input) {
  writer.draw_text_block(
      make_attributed_block(input.title, 16.5, true, Rgb::grey(0.10), Alignment::centre, 3),
      BlockOptions{.space_after = 5});
  writer.draw_text_block(
      make_attributed_block(input.subtitle, 9.5, false, Rgb::grey(0.36), Alignment::centre, 3),
      BlockOptions{.space_after = 8});
  if (!input.include_answers) {
    writer.draw_text_block(
        make_attributed_block("姓名：______________      日期：______________      得分：________",
                              10.5, false, Rgb::grey(0.22), Alignment::centre, 4.5),
        BlockOptions{.space_after = 8});
  }
  // Keeps the rule and the 12-point gap under it on one page: the rule is drawn 2 below the cursor
  // and the cursor ends 12 below where it was.
  writer.ensure_room(14);
  const double rule_y = writer.y() - 2;
  writer.canvas().stroke_line(kMargin, rule_y, kMargin + kContentWidth, rule_y, Rgb::grey(0.72),
                              0.9);
  writer.move_to(writer.y() - 12);
}

// Three runs: the question number, the type in brackets, and the knowledge point only when it is
// set.
AttributedText question_heading(const QuizPdfQuestion& question) {
  AttributedText heading;
  heading.runs.push_back(
      TextRun{"第 " + std::to_string(question.index) + " 题  ", 11.5, true, Rgb{0.16, 0.24, 0.62}});
  // A question with no type gets a fixed default label, so the brackets never stay empty.
  const std::string label = question.type.empty() ? "解答题" : question.type;
  heading.runs.push_back(TextRun{"【" + label + "】", 10.5, true, Rgb{0.12, 0.36, 0.58}});
  if (!question.knowledge_point.empty()) {
    heading.runs.push_back(
        TextRun{"   考点：" + question.knowledge_point, 9, false, Rgb::grey(0.45)});
  }
  return heading;
}

// The first line is indented 8 and the lines after it 16, so wrapped continuation lines stand out.
// Lines are spaced 3 apart, with 6 after the last.
void draw_stem(SheetWriter& writer, const std::string& stem) {
  const std::vector<std::string> lines = stem_lines(stem);
  // A stem that is empty or holds only spaces and line breaks gives no lines; it is drawn as it
  // stands, so its vertical space is still taken.
  if (lines.empty()) {
    writer.draw_text_block(
        make_attributed_block(stem, 11, false, Rgb::grey(0.10), Alignment::left, 4.5, 8),
        BlockOptions{.space_after = 5});
    return;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double indent = i == 0 ? 8 : 16;
    const double space_after = i + 1 == lines.size() ? 6 : 3;
    writer.draw_text_block(
        make_attributed_block(lines[i], 11, false, Rgb::grey(0.10), Alignment::left, 4.5, indent),
        BlockOptions{.space_after = space_after});
  }
}

// Draws the figure framed at the figure column, its top 4 below the cursor; returns its bottom.
double draw_framed_figure(SheetWriter& writer, cairo_surface_t* image, double max_height,
                          double room_extra) {
  // The figure's pixel size is scaled by fit_figure to the figure size used on the page, capped at
  // `max_height`.
  const FigureSize size = fit_figure(cairo_image_surface_get_width(image),
                                     cairo_image_surface_get_height(image), max_height);
  // `room_extra` reserves space for what follows the figure (the gap or the caption), so these are
  // not split from it by a page break.
  writer.ensure_room(size.height + room_extra);
  // The second Rect field is the bottom edge: the top sits 4 below the cursor and the bottom a
  // further `height` down. The white fill goes under the image so transparent pixels show white,
  // and the frame is stroked last, over the image edge.
  const Rect frame{kFigureX, writer.y() - size.height - 4, size.width, size.height};
  PdfCanvas& canvas = writer.canvas();
  canvas.fill_rect(frame, Rgb::grey(1));
  canvas.draw_image(image, frame);
  canvas.stroke_rect(frame, kFrameColour, kFrameWidth);
  return frame.bottom;
}

// Diagram markup takes priority over a photo. When the markup fails to rasterise, the photo path
// is tried instead.
void draw_figure(SheetWriter& writer, const QuizPdfQuestion& question,
                 const ImageLoader& load_image) {
  if (question.diagram_svg && !question.diagram_svg->empty()) {
    if (const SurfacePtr diagram = load_svg_as_image(*question.diagram_svg)) {
      writer.move_to(draw_framed_figure(writer, diagram.get(), 165, 14) - 8);
      return;
    }
  }
  // Questions with neither a usable diagram nor a photo path draw nothing and leave the cursor
  // unchanged.
  if (!question.image_path || question.image_path->empty()) return;
  const SurfacePtr image = load_image(*question.image_path);
  // A loader can hand back a zero-sized surface; that is treated the same as a failed load, so
  // nothing is drawn.
  if (!image || cairo_image_surface_get_width(image.get()) < 1 ||
      cairo_image_surface_get_height(image.get()) < 1) {
    return;
  }
  // Photos get a larger height cap (220 against 165 for diagrams) and 30 of reserved room, enough
  // for the caption that follows them.
  writer.move_to(draw_framed_figure(writer, image.get(), 220, 30) - 4);
  writer.draw_text_block(make_attributed_block("（原卷参考配图）", 8.5, false, Rgb::grey(0.45)),
                         BlockOptions{.x_offset = 14, .space_after = 6});
}

void draw_options(SheetWriter& writer, const std::vector<std::string>& options) {
  for (const std::string& option : options) {
    writer.draw_text_block(
        make_attributed_block(option, 10.5, false, Rgb::grey(0.14), Alignment::left, 3.5, 18),
        BlockOptions{.space_after = 3});
  }
  // The extra 3-point gap after the options is added only when there are options.
  if (!options.empty()) writer.move_to(writer.y() - 3);
}

void draw_answer_box(SheetWriter& writer, const QuizPdfQuestion& question) {
  AttributedText box{{}, ParagraphStyle{Alignment::left, 4, 0}};
  box.runs.push_back(TextRun{"【参考答案】" + (question.answer.empty() ? "—" : question.answer),
                             10.5, true, Rgb{0.06, 0.44, 0.26}});
  if (!question.explanation.empty()) {
    box.runs.push_back(TextRun{"\n【解析】" + question.explanation, 9.8, false, Rgb::grey(0.20)});
  }
  if (!question.source_ref.empty()) {
    box.runs.push_back(TextRun{"\n来源：" + question.source_ref, 8.8, false, Rgb::grey(0.46)});
  }
  writer.draw_text_block(box, BlockOptions{.x_offset = 10,
                                           .space_after = 10,
                                           .background = Rgb{0.95, 0.98, 0.96},
                                           .border = Rgb{0.78, 0.89, 0.82},
                                           .padding_x = 9,
                                           .padding_y = 7});
}

// Ruled writing lines for the student sheet: one line after a choice question, three otherwise.
void draw_answer_lines(SheetWriter& writer, bool has_options) {
  const int count = has_options ? 1 : 3;
  // Reserves 22 per line plus 20 for the label, e.g. 86 for three lines, so the label and its
  // lines are not split across pages.
  writer.ensure_room(22.0 * count + 20);
  writer.draw_text_block(
      make_attributed_block("答：", 10, false, Rgb::grey(0.42), Alignment::left, 4.5, 10),
      BlockOptions{.space_after = 4});
  for (int line = 0; line < count; ++line) {
    // Each line sits 18 below the cursor, and the cursor then moves 4 below it: 22 per line,
    // matching the room reserved above.
    const double line_y = writer.y() - 18;
    writer.canvas().stroke_line(56, line_y, kMargin + kContentWidth, line_y, Rgb::grey(0.84), 0.55,
                                2.0);
    writer.move_to(line_y - 4);
  }
  writer.move_to(writer.y() - 8);
}

// The answer area is chosen from `include_answers`, and `has_options` is taken from whether the
// option list is empty.
void draw_question(SheetWriter& writer, const QuizPdfQuestion& question, bool include_answers,
                   const ImageLoader& load_image) {
  // No question starts in the last 88 points above the bottom limit.
  writer.ensure_room(88);
  writer.draw_text_block(question_heading(question), BlockOptions{.space_after = 4});
  draw_stem(writer, question.stem);
  draw_figure(writer, question, load_image);
  draw_options(writer, question.options);
  if (include_answers) {
    draw_answer_box(writer, question);
  } else {
    draw_answer_lines(writer, !question.options.empty());
  }
}

}  // namespace

// Splits only at is_line_break characters, so spaces inside a line are kept. For example "A\r\n  B
// " gives "A" and "B".
std::vector<std::string> stem_lines(std::string_view stem) {
  std::vector<std::string> lines;
  const char* piece_start = stem.data();
  const char* const end = stem.data() + stem.size();
  // `cursor <= end` lets the loop run once at the end to flush the last piece; at_end is tested
  // before the character is read, so `end` is never dereferenced.
  for (const char* cursor = piece_start; cursor <= end;) {
    const bool at_end = cursor == end;
    if (at_end || is_line_break(g_utf8_get_char(cursor))) {
      const std::string_view piece = trim_spaces(
          std::string_view(piece_start, static_cast<std::size_t>(cursor - piece_start)));
      // Pieces that are empty after trimming, such as the one between the CR and LF of a CR LF
      // pair, are dropped.
      if (!piece.empty()) lines.emplace_back(piece);
      if (at_end) break;
      cursor = g_utf8_next_char(cursor);
      piece_start = cursor;
    } else {
      cursor = g_utf8_next_char(cursor);
    }
  }
  return lines;
}

// The writer must already be on a page (begin_first_page); the caller draws the last footer with
// finish.
void draw_quiz_sheet(SheetWriter& writer, const QuizPdfInput& input,
                     const ImageLoader& load_image) {
  draw_heading(writer, input);
  for (const QuizPdfQuestion& question : input.questions) {
    draw_question(writer, question, input.include_answers, load_image);
  }
}

}  // namespace quorvell::quiz
