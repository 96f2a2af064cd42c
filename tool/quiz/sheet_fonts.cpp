#include "tool/quiz/sheet_fonts.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <string>

namespace quorvell::quiz {
namespace {

constexpr const char* kPreferredFamily = "PingFang SC";
// Cairo 1.16's CFF subsetter finds the subroutines a glyph calls by scanning its charstring, and
// takes the operands that path operators leave behind as hints: for 如 in Noto Sans CJK SC
// Regular it counts 41 hints instead of 5, skips six hint mask bytes instead of one, reads the
// wrong subroutine number and blanks the one the glyph needs. The glyph then comes out empty
// unless another character on the sheet uses that subroutine. A TrueType face goes through the
// TrueType subsetter, which copies each glyph whole; the Bold face embeds correctly and stays.
constexpr const char* kFallbackRegularFamily = "WenQuanYi Micro Hei";
constexpr const char* kFallbackBoldFamily = "Noto Sans CJK SC";

bool family_installed(const char* family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool installed = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return installed;
}

// Asked once: the installed fonts do not change while the tool runs.
bool preferred_installed() {
  static const bool installed = family_installed(kPreferredFamily);
  return installed;
}

}  // namespace

FontDescriptionPtr make_font(double size, bool bold) {
  const bool preferred = preferred_installed();
  FontDescriptionPtr description{pango_font_description_new()};
  const char* fallback = bold ? kFallbackBoldFamily : kFallbackRegularFamily;
  pango_font_description_set_family(description.get(), preferred ? kPreferredFamily : fallback);
  const PangoWeight heavy = preferred ? PANGO_WEIGHT_SEMIBOLD : PANGO_WEIGHT_BOLD;
  pango_font_description_set_weight(description.get(), bold ? heavy : PANGO_WEIGHT_NORMAL);
  // Absolute size: one device unit is one PDF point on the sheet's surfaces.
  pango_font_description_set_absolute_size(description.get(), std::round(size * PANGO_SCALE));
  return description;
}

}  // namespace quorvell::quiz
