/*
 * Maps currency text to one of four supported codes and gives each code a fixed worth in
 * hundredths of a yuan. Both lookups use the one kRates table.
 */
#include "sections/currencies.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quorvell::engine {

namespace {

// Each rate is one unit's worth in hundredths of a yuan: USD 725 means 1 USD = ¥7.25.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 4> kRates = {{
    {"CNY", 100},
    {"USD", 725},
    {"HKD", 93},
    {"EUR", 785},
}};

}  // namespace

std::optional<std::string> currency_code(std::string_view text) {
  std::string code(text);
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The RMB alias is checked after upper-casing, so "rmb" and "Rmb" also map to CNY.
  if (code == "RMB") return "CNY";
  for (const auto& [known, rate] : kRates) {
    if (known == code) return code;
  }
  return std::nullopt;
}

std::int64_t cny_hundredths(std::string_view code) {
  for (const auto& [known, rate] : kRates) {
    if (known == code) return rate;
  }
  // An unknown code gets the first entry's rate, which is CNY's only while CNY stays first in
  // kRates.
  return kRates.front().second;
}

}  // namespace quorvell::engine
