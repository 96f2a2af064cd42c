#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvell::engine {

// The currencies money is kept in: "CNY", "USD", "HKD" and "EUR", upper-cased, with "RMB" as
// "CNY". nullopt for any other text, so that no total mixes in an amount of unknown worth.
[[nodiscard]] std::optional<std::string> currency_code(std::string_view text);

// The value of one unit of a currency_code in hundredths of a yuan: the pages' fixed table
// (USD 7.25, HKD 0.93, EUR 7.85), so that the engine's totals and the pages' rows agree.
[[nodiscard]] std::int64_t cny_hundredths(std::string_view code);

}  // namespace quorvell::engine
