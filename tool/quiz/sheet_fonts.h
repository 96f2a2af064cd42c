#pragma once

#include "tool/quiz/glib_handles.h"

namespace quorvell::quiz {

// The sheet's face at `size` points: PingFang SC Semibold or Regular where fontconfig has it,
// else Noto Sans CJK SC Bold or WenQuanYi Micro Hei, which cover Simplified Chinese.
[[nodiscard]] FontDescriptionPtr make_font(double size, bool bold);

}  // namespace quorvell::quiz
