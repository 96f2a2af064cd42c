#include "core/money.hpp"

#include <cmath>

namespace quorvell::engine {

namespace {

// 0.1 × 100 is 10.000000000000002 in binary floating point; anything this close to a whole
// number of cents was meant as one.
constexpr double kCentTolerance = 1e-6;

}  // namespace

std::optional<std::int64_t> minor_units(double amount) {
  if (!std::isfinite(amount) || std::fabs(amount) > kMaxMoney) return std::nullopt;
  const double cents = amount * 100;
  const double whole = std::round(cents);
  if (std::fabs(cents - whole) > kCentTolerance) return std::nullopt;
  return static_cast<std::int64_t>(whole);
}

double major_units(std::int64_t minor) {
  return static_cast<double>(minor) / 100;
}

}  // namespace quorvell::engine
