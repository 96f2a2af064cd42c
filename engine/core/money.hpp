#pragma once

#include <cstdint>
#include <optional>

namespace quorvell::engine {

// The largest amount of money a record holds, in major units (yuan, dollars).
inline constexpr double kMaxMoney = 1'000'000'000;

// An amount in major units as whole minor units (cents): nullopt when it has more than two
// decimals or lies beyond ±kMaxMoney. Minor units add up exactly in any order, which floating
// point does not.
[[nodiscard]] std::optional<std::int64_t> minor_units(double amount);

// Minor units as the amount in major units that clients read and send.
[[nodiscard]] double major_units(std::int64_t minor);

}  // namespace quorvell::engine
