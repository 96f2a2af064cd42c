#pragma once

namespace quorvell::quiz {

struct FigureSize {
  double width = 0;
  double height = 0;
};

// Drawn size of a figure of `pixel_width` x `pixel_height`: scaled down to fit `max_height` and
// the content width less 28, never enlarged, then raised to at least 40 wide and 30 high.
[[nodiscard]] FigureSize fit_figure(double pixel_width, double pixel_height, double max_height);

}  // namespace quorvell::quiz
