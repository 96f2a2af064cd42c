#pragma once

#include <optional>
#include <string>

#include "sections/investing/decimal.hpp"

namespace quorvell::engine::investing {

// The price level in a plan's stop-loss or target rule: its one number that is not followed by
// "%", "倍" or a time unit ("跌破1650止损" → 1650; not "-8%" nor "20日均线"); nothing when the
// rule holds no such number or more than one.
[[nodiscard]] std::optional<Decimal> rule_level(const std::string& rule);

enum class AlertSide { stop, target };

// True when `price` has reached `level`: at or below it for a stop, at or above for a target,
// compared exactly.
[[nodiscard]] bool level_reached(AlertSide side, const Decimal& price, const Decimal& level);

}  // namespace quorvell::engine::investing
