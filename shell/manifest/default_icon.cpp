// The default window icon drawn from the same shapes as icons/icon.svg (128-unit design grid):
// a dark rounded square, an indigo inner outline, the "q" monogram and a cyan dot.
#include <algorithm>
#include <array>
#include <cmath>

#include "manifest/manifest.h"

namespace quorvell::manifest {

namespace {

struct Colour {
  double r, g, b;
};

constexpr Colour kSquare{0x0f / 255.0, 0x17 / 255.0, 0x2a / 255.0};
constexpr Colour kOutline{0x63 / 255.0, 0x66 / 255.0, 0xf1 / 255.0};
constexpr Colour kGlyph{0xe2 / 255.0, 0xe8 / 255.0, 0xf0 / 255.0};
constexpr Colour kDot{0x22 / 255.0, 0xd3 / 255.0, 0xee / 255.0};

// Signed distance to a rounded square centred at (64, 64).
double rounded_square(double x, double y, double half, double radius) {
  double qx = std::abs(x - 64) - half + radius;
  double qy = std::abs(y - 64) - half + radius;
  double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double segment(double x, double y, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// The colour and coverage of one sample point on the 128-unit grid.
std::array<double, 4> sample(double x, double y) {
  std::array<double, 4> pixel{0, 0, 0, 0};
  auto paint = [&pixel](Colour c, double alpha) {
    for (int i = 0; i < 3; ++i) {
      double channel = i == 0 ? c.r : i == 1 ? c.g : c.b;
      pixel[static_cast<std::size_t>(i)] =
          channel * alpha + pixel[static_cast<std::size_t>(i)] * (1 - alpha);
    }
    pixel[3] = alpha + pixel[3] * (1 - alpha);
  };
  if (rounded_square(x, y, 64, 28) > 0) return pixel;
  paint(kSquare, 1.0);
  if (std::abs(rounded_square(x, y, 56, 22)) <= 2) paint(kOutline, 0.6);
  bool bowl = std::abs(std::hypot(x - 62, y - 58) - 18.5) <= 5.5;
  bool stem = segment(x, y, 90, 34, 90, 94) <= 5.5;
  if (bowl || stem) paint(kGlyph, 1.0);
  if (std::hypot(x - 90, y - 34) <= 7) paint(kDot, 1.0);
  return pixel;
}

}  // namespace

platform::Icon default_window_icon() {
  constexpr int kSize = 32;
  constexpr int kSamples = 4;  // per axis, for smooth edges
  platform::Icon icon{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4)};
  const double scale = 128.0 / kSize;
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      std::array<double, 4> sum{0, 0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          auto s =
              sample((px + (sx + 0.5) / kSamples) * scale, (py + (sy + 0.5) / kSamples) * scale);
          // Premultiplied sums, so transparent samples do not darken the edge colour.
          for (std::size_t i = 0; i < 3; ++i) sum[i] += s[i] * s[3];
          sum[3] += s[3];
        }
      }
      auto* out = &icon.rgba[static_cast<std::size_t>((py * kSize + px) * 4)];
      double alpha = sum[3] / (kSamples * kSamples);
      for (std::size_t i = 0; i < 3; ++i) {
        double straight = sum[3] > 0 ? sum[i] / sum[3] : 0;
        out[i] = static_cast<std::uint8_t>(std::lround(straight * 255));
      }
      out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
    }
  }
  return icon;
}

}  // namespace quorvell::manifest
