#pragma once

#include <compare>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quorvell::engine::investing {

// GCC's 128-bit integer; __extension__ marks the use of a compiler extension as intended.
__extension__ typedef __int128 DecimalUnits;

// An exact decimal number for market data: a signed 128-bit count of 10^-10. Source values are
// read into it from their text so that no digit is lost to binary floating point, and sums,
// means and ratios made from them stay exact to the tenth decimal.
class Decimal {
 public:
  static constexpr int fraction_digits = 10;

  Decimal() = default;
  // The whole number `value`.
  [[nodiscard]] static Decimal of(std::int64_t value);

  // The number in `text` ("12.5", "-0.03", "1.92e12"); more than ten decimals are rounded half
  // away from zero. Nothing for "", "-" (a source's "no value"), anything that is not a number,
  // and numbers too large to hold.
  [[nodiscard]] static std::optional<Decimal> parse(std::string_view text);
  // A JSON number (read from its shortest text, so exact for the up to 15 digits sources send)
  // or a JSON string holding one; nothing for null, "-", "", other types and non-numbers.
  [[nodiscard]] static std::optional<Decimal> from_json(const nlohmann::json& value);

  // Rounded half away from zero to `places` decimals (0 to 10).
  [[nodiscard]] Decimal rounded(int places) const;
  // The shortest decimal text of the value ("0.13", "-5", "1920000000000").
  [[nodiscard]] std::string text() const;
  // The value as a JSON number, rounded half away from zero to `places` decimals first.
  [[nodiscard]] nlohmann::json json(int places) const;

  // Arithmetic; nothing when the result does not fit (or on division by zero). Quotients are
  // rounded half away from zero to ten decimals.
  [[nodiscard]] std::optional<Decimal> plus(Decimal other) const;
  [[nodiscard]] std::optional<Decimal> minus(Decimal other) const;
  [[nodiscard]] std::optional<Decimal> times(Decimal other) const;
  [[nodiscard]] std::optional<Decimal> divided_by(Decimal other) const;

  [[nodiscard]] bool is_zero() const { return units_ == 0; }
  [[nodiscard]] bool is_negative() const { return units_ < 0; }
  friend auto operator<=>(const Decimal&, const Decimal&) = default;

 private:
  explicit Decimal(DecimalUnits units) : units_(units) {}
  DecimalUnits units_ = 0;
};

// The decimal `value` after an optional rounding, or JSON null when there is none.
[[nodiscard]] nlohmann::json json_or_null(const std::optional<Decimal>& value, int places);

}  // namespace quorvell::engine::investing
