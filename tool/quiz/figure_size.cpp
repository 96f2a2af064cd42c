/*
 * Computes the size at which a figure is drawn on the page.
 */
#include "tool/quiz/figure_size.h"

#include <algorithm>

#include "tool/quiz/page_geometry.h"

namespace quorvell::quiz {

FigureSize fit_figure(double pixel_width, double pixel_height, double max_height) {
  constexpr double kMinWidth = 40;
  constexpr double kMinHeight = 30;
  // A 1000 x 500 figure with max_height 300 scales by min(0.6, 479.28 / 1000), giving 479.28 x
  // 239.64.
  const double scale = std::min(max_height / pixel_height, (kContentWidth - 28) / pixel_width);
  const double factor = scale > 1 ? 1.0 : scale;
  return FigureSize{std::max(pixel_width * factor, kMinWidth),
                    std::max(pixel_height * factor, kMinHeight)};
}

}  // namespace quorvell::quiz
