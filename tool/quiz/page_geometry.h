#pragma once

// The sheet's page model in PDF points, origin at the bottom-left corner, y growing upward.
namespace quorvell::quiz {

inline constexpr double kPageWidth = 595.28;
inline constexpr double kPageHeight = 841.89;
inline constexpr double kMargin = 44;
inline constexpr double kContentWidth = kPageWidth - 2 * kMargin;
inline constexpr double kWritingTop = kPageHeight - kMargin;
inline constexpr double kBottomLimit = 46;
inline constexpr double kFooterBaseline = 20;
inline constexpr double kMinTextWidth = 60;

// A rectangle in page coordinates: (x, bottom) is its lower-left corner.
struct Rect {
  double x = 0;
  double bottom = 0;
  double width = 0;
  double height = 0;

  [[nodiscard]] double top() const { return bottom + height; }
};

// An opaque colour; grey levels are equal components (0 black, 1 white).
struct Rgb {
  double red = 0;
  double green = 0;
  double blue = 0;

  [[nodiscard]] static constexpr Rgb grey(double level) { return {level, level, level}; }
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace quorvell::quiz

namespace quorvell::quiz {

// The one conversion from page coordinates (origin bottom-left) to Cairo's (origin top-left).
[[nodiscard]] constexpr double to_device_y(double page_y) {
  return kPageHeight - page_y;
}

}  // namespace quorvell::quiz
