/*
 * Lays out and draws attributed text with Pango on a Cairo context. make_layout builds a fresh
 * PangoLayout on every call from the joined text, with one font and one colour attribute per run
 * over that run's bytes. It wraps the text at the given width less the paragraph indent, with the
 * paragraph's spacing and alignment. The measuring and drawing methods each build their own layout
 * this way, sharing only the context whose font options the constructor fixes. draw_fitting
 * returns the number of code points it drew, which marks where the undrawn rest of the text
 * begins.
 */
#include "tool/quiz/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "tool/quiz/sheet_fonts.h"

namespace quorvell::quiz {
namespace {

int to_pango(double points) {
  // Pango units are 1/PANGO_SCALE (1024) of a point, rounded to nearest: 4.5 points gives 4608.
  return static_cast<int>(std::lround(points * PANGO_SCALE));
}

double from_pango(int units) {
  return static_cast<double>(units) / PANGO_SCALE;
}

guint16 to_colour_channel(double level) {
  // Clamps to 0..1 and scales to Pango's 16-bit channels: 0.5 gives lround(32767.5) = 32768.
  return static_cast<guint16>(std::lround(std::clamp(level, 0.0, 1.0) * 65535.0));
}

void add_attribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start,
                   std::size_t end) {
  attribute->start_index = static_cast<guint>(start);
  attribute->end_index = static_cast<guint>(end);
  // The list takes the attribute over, so it is not freed here.
  pango_attr_list_insert(list, attribute);
}

// One font and one colour attribute per run, over the run's bytes in the joined text.
PangoAttrList* run_attributes(const AttributedText& text) {
  PangoAttrList* list = pango_attr_list_new();
  std::size_t start = 0;
  for (const TextRun& run : text.runs) {
    // Offsets are UTF-8 bytes, as Pango's attribute indices are: runs "ab" and "汉" cover [0, 2)
    // and [2, 5).
    const std::size_t end = start + run.text.size();
    const FontDescriptionPtr font = make_font(run.size, run.bold);
    add_attribute(list, pango_attr_font_desc_new(font.get()), start, end);
    add_attribute(list,
                  pango_attr_foreground_new(to_colour_channel(run.colour.red),
                                            to_colour_channel(run.colour.green),
                                            to_colour_channel(run.colour.blue)),
                  start, end);
    start = end;
  }
  // The caller owns the returned list and must unref it.
  return list;
}

double indent_of(const AttributedText& text) {
  return text.paragraph ? text.paragraph->indent : 0.0;
}

}  // namespace

TextLayout::TextLayout()
    : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {
  // Outlines unhinted and positions unrounded: the same layout at every output resolution.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context_.get(), options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_.get(), FALSE);
}

GObjectPtr<PangoLayout> TextLayout::make_layout(const AttributedText& text, double width) const {
  GObjectPtr<PangoLayout> layout{pango_layout_new(context_.get())};
  const std::string joined = text.text();
  pango_layout_set_text(layout.get(), joined.data(), static_cast<int>(joined.size()));
  PangoAttrList* attributes = run_attributes(text);
  pango_layout_set_attributes(layout.get(), attributes);
  // The layout holds its own reference to the list, so dropping this one does not free the
  // attributes in use.
  pango_attr_list_unref(attributes);
  // Lines break between words or, for a word too long, between characters. A width of 0 or less
  // becomes -1, which means no wrapping. Otherwise the indent comes off the width, leaving at
  // least 1 point: width 100 with indent 20 wraps at 80 points.
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  // The indent holds for every line, so the lines are simply set narrower and drawn further in.
  pango_layout_set_width(layout.get(),
                         width > 0 ? to_pango(std::max(width - indent_of(text), 1.0)) : -1);
  if (text.paragraph) {
    pango_layout_set_spacing(layout.get(), to_pango(text.paragraph->line_spacing));
    pango_layout_set_alignment(layout.get(), text.paragraph->alignment == Alignment::centre
                                                 ? PANGO_ALIGN_CENTER
                                                 : PANGO_ALIGN_LEFT);
  }
  return layout;
}

double TextLayout::measure_height(const AttributedText& text, double width) const {
  // Empty text returns 0 without building a layout.
  if (text.length() == 0) return 0;
  const GObjectPtr<PangoLayout> layout = make_layout(text, width);
  PangoRectangle logical{};
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  // The logical height covers every line and the spacing between them.
  return from_pango(logical.height);
}

double TextLayout::line_width(const AttributedText& text) const {
  // Width -1 turns wrapping off, so the text stays on one line unless it holds a line break.
  const GObjectPtr<PangoLayout> layout = make_layout(text, -1);
  PangoRectangle logical{};
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return from_pango(logical.width);
}

std::size_t TextLayout::draw_fitting(cairo_t* cr, const AttributedText& text,
                                     const TextFrame& frame) const {
  const GObjectPtr<PangoLayout> layout = make_layout(text, frame.width);
  const std::string joined = text.text();
  // Every line is shifted by the indent, matching the narrower width make_layout set.
  const double left = frame.x + indent_of(text);
  const double top = to_device_y(frame.top);
  std::size_t drawn_bytes = joined.size();
  PangoLayoutIter* line = pango_layout_get_iter(layout.get());
  // A layout always has at least one line, so the loop visits the first even for empty text.
  do {
    PangoRectangle logical{};
    pango_layout_iter_get_line_extents(line, nullptr, &logical);
    PangoLayoutLine* current = pango_layout_iter_get_line_readonly(line);
    // Line extents are measured from the layout's top. The first line whose bottom passes
    // frame.height ends drawing, and its start byte becomes the count of bytes drawn, since every
    // later line lies lower. If all lines fit, drawn_bytes keeps the full length.
    if (from_pango(logical.y + logical.height) > frame.height) {
      drawn_bytes = static_cast<std::size_t>(current->start_index);
      break;
    }
    // logical.x holds the line's offset from alignment, and the baseline is measured from the
    // layout top.
    cairo_move_to(cr, left + from_pango(logical.x),
                  top + from_pango(pango_layout_iter_get_baseline(line)));
    pango_cairo_show_layout_line(cr, current);
  } while (pango_layout_iter_next_line(line));
  pango_layout_iter_free(line);
  // Converts bytes to code points: a stop after "汉字", 6 bytes, returns 2.
  return code_point_count(std::string_view(joined).substr(0, drawn_bytes));
}

void TextLayout::draw_line(cairo_t* cr, const AttributedText& text, double x,
                           double baseline) const {
  const GObjectPtr<PangoLayout> layout = make_layout(text, -1);
  cairo_move_to(cr, x, to_device_y(baseline));
  // Only the first line is shown, so any text after a line break is not drawn.
  pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout.get(), 0));
}

}  // namespace quorvell::quiz
